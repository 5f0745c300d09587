// (being written)
#include "dos/dos.h"
std::string residentSocketPath(std::string_view) { return {}; }
bool FindResident(std::string_view) { return false; }
unsigned UnhookResident(std::string_view) { return 0; }
int FreeProgramMemory(unsigned, bool) { return 9; }
