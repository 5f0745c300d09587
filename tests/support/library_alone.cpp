// Linked with the whole of one library below the console and what that
// library links: it links when nothing in the library calls the console.
#include <cstdio>

int main() {
    std::puts("the library links without the console");
    return 0;
}
