// Writes one small real picture of every accepted format into a folder, as
// the load fuzzer's seeds.
#include "tests/picture/reliability/PictureSamples.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const std::string& name : pixmetra::test::SmallRealPictureNames()) {
        const QByteArray bytes = pixmetra::test::SmallRealPicture(name);
        QFile file(folder + "/" + QString::fromStdString(name));
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], name.c_str());
            return 1;
        }
    }
    return 0;
}
