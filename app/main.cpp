// The application's entry point. The application shell grows here; for now it reports what it is.
#include <cstdio>

int main() {
    std::printf("quorvane (%s edition)\n", QUORVANE_EDITION_NAME);
    return 0;
}
