// quorvane-server: loopback emulator of the storage and authentication servers.
#include <cstdio>

int main() {
    std::printf("quorvane-server\n");
    return 0;
}
