#include "dos/dos.h"
#include "install/installer.h"

int main(int argc, char** argv) {
    try {
        runInstaller(argc, argv);
    } catch (...) {
        return programExitCode();
    }
}
