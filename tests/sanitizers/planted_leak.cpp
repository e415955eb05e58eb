// Leaks on purpose, in the project's own code: LeakSanitizer must report it even with the
// suppressions of the test command (tests/sanitizers/planted_leak.sh).
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Not inlined, so the report's stack names it.
[[gnu::noinline]] void leak_on_purpose() {
    char* volatile block = static_cast<char*>(std::malloc(120));
    std::memset(block, 'x', 120);
    std::printf("planted leak: %c\n", block[0]);
    block = nullptr;  // the last pointer to it is gone
}

}  // namespace

int main() {
    leak_on_purpose();
    return 0;
}
