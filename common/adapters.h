// Which display adapters a machine has: found by the console, turned into
// default colours and a display mode by the settings file.
#pragma once

struct AdapterFlags {
    bool hercules = false, mda = false, cga = false, mcga = false, ega = false, vga = false;
};
