// Tests find the build's programs and data through VL_BIN, VL_SOURCE and
// VL_BUILD, also when run by hand outside ctest.
#include <cstdlib>

namespace {

const bool environmentSet = [] {
    setenv("VL_BIN", VL_BIN_DIR, 0);
    setenv("VL_SOURCE", VL_SOURCE_DIR, 0);
    setenv("VL_BUILD", VL_BUILD_DIR, 0);
    return true;
}();

}  // namespace
