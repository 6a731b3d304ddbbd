/*
 * Builds the results that failed loads hand back, pairing a failure kind with a German text for
 * it. A JPEG decoder's failure passes through JpegLoadResult, which picks the wider load kind and
 * keeps the decoder's own failure beside it. LoadFailed then chooses the text, from fixed strings
 * by kind or from what the caller supplies.
 */
#include "picture/decode/LoadResult.h"

namespace pixmetra {
namespace {

const char* JpegReason(JpegFailure failure)
{
    switch (failure) {
    // Null, unlike an empty text, tells LoadFailed that there is no JPEG cause, so it takes the
    // load kind's reason.
    case JpegFailure::None: return nullptr;
    case JpegFailure::Corrupt: return "das JPEG ist beschädigt";
    case JpegFailure::MissingData: return "das JPEG endet vor seinen letzten Bildzeilen";
    case JpegFailure::TooLarge: return "das JPEG braucht mehr Speicher, als ein Bild haben darf";
    case JpegFailure::TooManyScans: return "das JPEG hat mehr Durchgänge, als ein Foto hat";
    case JpegFailure::TooMuchWork: return "das JPEG verlangt mehr Rechenarbeit, als ein Foto braucht";
    case JpegFailure::Cancelled: return "das Laden wurde abgebrochen";
    case JpegFailure::Unsupported: return "die Bildpunkte dieses JPEG lassen sich nicht lesen";
    }
    return nullptr;
}

const char* Reason(LoadFailure failure)
{
    switch (failure) {
    case LoadFailure::None: return "";
    case LoadFailure::CannotOpen: return "lässt sich nicht öffnen";
    case LoadFailure::NotRegularFile: return "ist keine gewöhnliche Datei";
    case LoadFailure::Empty: return "die Datei ist leer";
    case LoadFailure::FileTooLarge: return "die Datei ist grösser, als ein Bild sein darf";
    case LoadFailure::ReadFailed: return "Lesefehler";
    case LoadFailure::NotAPicture: return "kein Bild in einem lesbaren Format";
    case LoadFailure::Undecodable: return "das Bild lässt sich nicht entschlüsseln";
    case LoadFailure::Unsupported: return "die Bildpunkte dieser Art lassen sich nicht lesen";
    case LoadFailure::OverLimits: return "das Bild ist zu gross für den Speicher";
    case LoadFailure::TooMuchWork: return "das Bild verlangt mehr Rechenarbeit, als ein Foto braucht";
    case LoadFailure::NoFrames: return "das GIF hat kein lesbares Einzelbild";
    case LoadFailure::NoCanvas: return "die Anzeigegrösse ist leer oder zu gross";
    case LoadFailure::Busy: return "ein anderes Bild wird gerade geladen";
    case LoadFailure::Cancelled: return "das Laden wurde abgebrochen";
    }
    return "";
}

}  // namespace

LoadResult LoadFailed(LoadFailure failure, JpegFailure jpegFailure)
{
    LoadResult result;
    result.failure = failure;
    result.jpegFailure = jpegFailure;
    const char* jpeg = JpegReason(jpegFailure);
    // The decoder's reason wins because it is the more exact: Undecodable with MissingData reports
    // the missing rows, not the general text for Undecodable.
    result.reason = jpeg ? jpeg : Reason(failure);
    return result;
}

LoadResult LoadFailed(LoadFailure failure, std::string reason)
{
    LoadResult result;
    result.failure = failure;
    result.reason = std::move(reason);
    return result;
}

LoadResult JpegLoadResult(JpegFailure failure)
{
    const bool work = failure == JpegFailure::TooManyScans || failure == JpegFailure::TooMuchWork;
    // The tests run in order and the last branch takes what is left: TooManyScans sets work and
    // becomes TooMuchWork, while Corrupt and MissingData become Undecodable. So would None, so
    // call this only after a real failure.
    const LoadFailure kind = failure == JpegFailure::Cancelled     ? LoadFailure::Cancelled
                             : failure == JpegFailure::TooLarge    ? LoadFailure::OverLimits
                             : failure == JpegFailure::Unsupported ? LoadFailure::Unsupported
                             : work                                ? LoadFailure::TooMuchWork
                                                                   : LoadFailure::Undecodable;
    return LoadFailed(kind, failure);
}

}  // namespace pixmetra
