/*
 * Builds the sample list once, on first use, and hands every caller the same vector. Each block in
 * MakeSamples writes a GIF up to the point where a scan has to stop, notes the size as the stop
 * offset, then appends what the scan must not pass. Expected counts and offsets therefore come
 * from how the file was built, not from the scanner under test.
 */
#include "tests/gif/GifSamples.h"

namespace pixmetra::test {
namespace {

// Adds a sample whose scan stops at the builder's size when stop() runs.
class SampleList {
public:
    // The reference points into the vector and is good only until the next Add, so Finish fills
    // the sample in the same statement.
    GifSample& Add(const std::string& name, std::int32_t frames)
    {
        m_samples.push_back(GifSample{name, {}, frames, 0});
        return m_samples.back();
    }
    std::vector<GifSample> Take() { return std::move(m_samples); }

private:
    std::vector<GifSample> m_samples;
};

// Copies the bytes, since the builder goes out of scope at the end of its block.
void Finish(GifSample& sample, const GifBuilder& gif, std::uint32_t stop)
{
    sample.bytes = gif.Data();
    sample.stop = stop;
}

std::vector<GifSample> MakeSamples()
{
    SampleList list;
    // Shared by all blocks: one that passes it to Finish must set it first, or it would carry the
    // previous sample's offset.
    std::uint32_t stop = 0;
    {
        GifBuilder gif;
        gif.Header();
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("TrailerOnly", 0), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header();
        // Nothing ends the file here, so the scan stops at the end of the data.
        Finish(list.Add("HeaderOnly", 0), gif, gif.Size());
    }
    {
        GifBuilder gif;
        gif.Header(1).Loop().GraphicControl(0x08, 10).Image();
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("LoopThenControlledImage", 1), gif, stop);
    }
    {
        GifBuilder gif;
        // The last control extension has no image to go with it. It adds no frame, but the scan
        // passes it and stops on the trailer.
        gif.Header().Image().GraphicControl(0x04, 5);
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("ControlThenTrailer", 1), gif, stop);
    }
    {
        GifBuilder gif;
        // Both control extensions and the comment lead to one image, so they make one frame.
        gif.Header().GraphicControl(0x04, 5).Comment("between").GraphicControl(0x08, 7).Image();
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("ControlCommentControlImage", 1), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().GraphicControl().GraphicControl().Image();
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("TwoControlsImage", 1), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().GraphicControl().Loop().Image();
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("ApplicationInsideFrame", 1), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().PlainText();
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("PlainTextAlone", 1), gif, stop);
    }
    {
        GifBuilder gif;
        // The control extension belongs to the plain text, which is a frame of its own; the image
        // after it is the second.
        gif.Header(0).GraphicControl(0x04, 3).PlainText().Image();
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("ControlledPlainTextThenImage", 2), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().Comment("lead").Image().Comment("a").Comment("b").GraphicControl().Image();
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("CommentsAroundFrames", 2), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().Image().Image();
        stop = gif.Size();
        // An extension with a label the scan does not know ends it at the introducer 0x21. The
        // image behind it is well formed but is not counted.
        gif.Raw({0x21, 0x02, 0x00}).Image().Trailer();
        Finish(list.Add("UnknownLabelStops", 2), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().GraphicControl().Image();
        stop = gif.Size();
        gif.Raw({0x21, 0x00, 0x00}).Image().Trailer();
        Finish(list.Add("LabelZeroStops", 1), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().Loop();
        stop = gif.Size();
        // The byte begins no block, so the scan stops on it, after the loop extension.
        gif.Raw({0x99}).Image().Trailer();
        Finish(list.Add("UnknownByteAfterLoop", 0), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().Image();
        stop = gif.Size();
        gif.Raw({0x00});
        Finish(list.Add("ZeroByteAfterImage", 1), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().GraphicControl().Image();
        // An image that is complete at the last byte counts even without a trailer.
        Finish(list.Add("ImageEndsAtDataEnd", 1), gif, gif.Size());
    }
    {
        GifBuilder gif;
        gif.Header().Image();
        stop = gif.Size();
        // Only the closing size byte is missing, yet the whole image is not counted and the scan
        // stays at its start.
        gif.Image().DropLast(1);
        Finish(list.Add("LastImageOneByteShort", 1), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().Image();
        stop = gif.Size();
        gif.Image(ImageBlock{0, 0, 1, 1, kNoTable, {4, 4}, false});
        Finish(list.Add("LastImageUnclosed", 1), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().Image().GraphicControl();
        stop = gif.Size();
        // Takes the closing byte and the last of the 200 data bytes. The stop offset lies after
        // the control extension, which is whole, and not before it.
        gif.Image(ImageBlock{0, 0, 1, 1, kNoTable, {200}, true}).DropLast(2);
        Finish(list.Add("ControlledImageCutShort", 1), gif, stop);
    }
    {
        GifBuilder gif;
        // The extension states a block size of 9 where 4 is usual. The frame must still be found,
        // as in the next sample with size 0.
        gif.Header().GraphicControl(0x00, 10, 9).Image();
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("ControlBlockSizeNine", 1), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().GraphicControl(0x00, 10, 0).Image();
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("ControlBlockSizeZero", 1), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().Image();
        stop = gif.Size();
        // Five of the extension's eight bytes remain, so the scan stays where it begins.
        gif.GraphicControl().DropLast(3);
        Finish(list.Add("ControlCutShort", 1), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header();
        stop = gif.Size();
        // A comment of three bytes without the closing 0. The scan must not pass it even though no
        // frame has begun.
        gif.Raw({0x21, 0xFE, 0x03, 'a', 'b', 'c'});
        Finish(list.Add("LeadingCommentUnclosed", 0), gif, stop);
    }
    {
        GifBuilder gif;
        // Local tables of 768 and 6 bytes lie between descriptor and image data; a scan that did
        // not step over them would take colours for sub-block sizes.
        gif.Header().Image(ImageBlock{0, 0, 4, 4, 7, {}, true}).Image(ImageBlock{1, 1, 2, 2, 0, {}, true});
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("LocalColourTables", 2), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header(7).GraphicControl().Image();
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("GlobalTableOf768", 1), gif, stop);
    }
    {
        GifBuilder gif;
        // A size byte holds at most 255, so 520 data bytes need three sub-blocks.
        gif.Header().Image(ImageBlock{0, 0, 64, 64, kNoTable, {255, 255, 10}, true});
        gif.Image(ImageBlock{0, 0, 1, 1, kNoTable, {}, true});
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("LongImageChain", 2), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header().Image();
        stop = gif.Size();
        // The trailer ends the scan, so the image behind it does not count.
        gif.Trailer().Image().Trailer();
        Finish(list.Add("BytesAfterTrailer", 1), gif, stop);
    }
    {
        GifBuilder gif;
        gif.Header(2, 400, 300, "GIF87a").Image(ImageBlock{10, 20, 30, 40, kNoTable, {}, true});
        stop = gif.Size();
        gif.Trailer();
        Finish(list.Add("Version87a", 1), gif, stop);
    }
    return list.Take();
}

}  // namespace

const std::vector<GifSample>& GifSamples()
{
    // Built on the first call; the language guarantees that this happens once, even with several
    // threads.
    static const std::vector<GifSample> samples = MakeSamples();
    return samples;
}

void PrintTo(const GifSample& sample, std::ostream* os)
{
    *os << sample.name;
}

}  // namespace pixmetra::test
