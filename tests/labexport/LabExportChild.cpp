// Exports one picture as several prints as lab files and nothing else, so that a
// test can kill it in the middle of writing.
// Usage: lab_export_child FOLDER PICTURE PAPER PRINTS
#include "app/labexport/LabExport.h"
#include "calculator/PaperPresets.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const pixmetra::PaperPreset* paper = pixmetra::FindPaperPreset(argv[3]);
    if (paper == nullptr)
        return 2;
    pixmetra::LabExportRequest request;
    request.folder = argv[1];
    // Each print on its own, so that every file is decoded and encoded anew.
    for (int i = 0; i < std::atoi(argv[4]); ++i)
        request.prints.push_back({argv[2], paper->name, paper->widthCm, paper->heightCm, 1, pixmetra::LabFit::Borders});
    const pixmetra::LabExportResult result = pixmetra::ExportLabFiles(request);
    if (!result) {
        std::fprintf(stderr, "%s\n", result.failure.c_str());
        return 1;
    }
    return 0;
}
