#include "dos/dos.h"
#include "setup/state.h"

int main(int argc, char** argv) {
    try {
        runMainSequence(argc, argv);
    } catch (...) {
        return programExitCode();
    }
}
