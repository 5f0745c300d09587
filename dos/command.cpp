// (being written)
#include "dos/dos.h"
int RunCommand(std::string_view, std::string& printed) { printed += "Bad command or file name\r\n"; return 1; }
