// Linked with one device and the code page library only: it links when the
// device calls nothing of the console core, as console/device.h says.
#include "console/device.h"

#include <cstdio>

int main() {
    const void* operations[] = {reinterpret_cast<const void*>(&devicePresent),
                                reinterpret_cast<const void*>(&deviceWait),
                                reinterpret_cast<const void*>(&deviceMouseButtons),
                                reinterpret_cast<const void*>(&deviceMouseMoveTo),
                                reinterpret_cast<const void*>(&deviceMonochrome),
                                reinterpret_cast<const void*>(&deviceBell),
                                reinterpret_cast<const void*>(&deviceHasTerminal),
                                reinterpret_cast<const void*>(&deviceWriteStandardOutput),
                                reinterpret_cast<const void*>(&deviceWriteStandardError),
                                reinterpret_cast<const void*>(&deviceShutdown)};
    for (const void* operation : operations)
        if (operation == nullptr) return 1;
    std::puts("the device links without the console core");
    return 0;
}
