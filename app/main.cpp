#include <cstdio>

int main() {
    std::puts("hoopstack: the runner is being assembled");
    return 0;
}
