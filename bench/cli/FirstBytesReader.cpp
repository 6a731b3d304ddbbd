// The floor under pixmetra-calc --check: opening each named file and reading
// its first 4 KiB, one after the other, and nothing else.
//   cli_first_bytes_reader FILE...
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    char buffer[4096];
    long long total = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0)
            total += got;
        close(fd);
    }
    std::printf("%lld\n", total);
    return 0;
}
