/*
 * Turns an image file into a frame that can be checked, previewed and loaded. The format is
 * guessed from the name's suffix and the first bytes, then the format's own header parser and
 * checks run. parseFrame stops at the first fault and returns a ParsedFrame, whose header
 * readFramePixels later uses to fill a slot of the object. examineFrame takes the same steps for a
 * dialog, but collects texts, a palette strip, a preview and the faults in one result. It also
 * refuses a frame whose kind differs from that of the object's other frames, a test
 * readFramePixels does not repeat.
 */
#include "engine/frames/frame_file.h"

#include <cctype>
#include <new>

#include "engine/compute/grey_conversion.h"
#include "engine/core/input_file.h"
#include "engine/core/memory_need.h"
#include "engine/frames/frame_text.h"

namespace sv {

std::string fileNameOf(const std::filesystem::path& path)
{
    // From C++20 on u8string() holds char8_t, which does not convert to std::string; copying
    // through iterators works with either character type.
    const auto u8 = path.filename().u8string();
    return std::string(u8.begin(), u8.end());
}

Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path)
{
    const std::string name = fileNameOf(path);
    InputFile in = InputFile::open(path);
    if (in.fault() == InputFile::Fault::Missing || in.fault() == InputFile::Fault::Denied)
        return fail("Файл " + name + " не может быть открыт: нет доступа или файл не существует.");
    if (!in.isOpen()) return fail("Файл " + name + " не может быть открыт: " + in.reason() + ".");
    const std::uintmax_t len = in.size();
    std::vector<std::uint8_t> bytes;
    try {
        // A length the vector can never hold joins the out-of-memory path here. resize() would
        // throw std::length_error for it, which the handler below does not catch, and the cast to
        // size_t could cut the value first.
        if (len > bytes.max_size()) throw std::bad_alloc();
        bytes.resize(static_cast<std::size_t>(len));
    } catch (const std::bad_alloc&) {
        return fail("Файл " + name + " не загружен.\n" + outOfMemoryText({}) + "\nФайл занимает " +
                    memoryAmountText(static_cast<double>(len)) + ".");
    }
    const Result<std::size_t> got = in.read(bytes.data(), bytes.size(), name);
    // A short read counts as a failure, since the rest of the buffer would still hold the zeros
    // from resize() and could pass for pixels.
    if (!got || *got != bytes.size()) return fail("Файл " + name + " не может быть прочитан.");
    return bytes;
}

std::vector<std::uint8_t> readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes)
{
    InputFile in = InputFile::open(path);
    if (!in.isOpen()) return {};
    // The buffer starts at the full limit and is then cut to what was read, so a file shorter than
    // maxBytes is no error. A file that cannot be opened or read gives an empty vector, the same
    // as an empty file.
    std::vector<std::uint8_t> bytes(maxBytes);
    const Result<std::size_t> got = in.read(bytes.data(), bytes.size(), fileNameOf(path));
    bytes.resize(got ? *got : 0);
    return bytes;
}

FrameFormatGuess guessFrameFormat(const std::string& fileName, const ByteReader& f)
{
    FrameFormatGuess g;
    // The last four characters cover ".bmp", ".tga" and ".f12" whole. A shorter suffix brings a
    // character of the name with it: "shot.f0" gives "t.f0", which is trimmed to ".f0" further
    // down.
    std::string ext = fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : fileName;
    std::string lower = ext;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == ".bmp") {
        // Bytes the file does not have are read as spaces, so an empty or one-byte file ends in
        // the message below instead of a read past its end.
        const char a = f.has(0, 1) ? static_cast<char>(f.byteAt(0)) : ' ';
        const char b = f.has(1, 1) ? static_cast<char>(f.byteAt(1)) : ' ';
        if (a == 'B' && b == 'M') g.format = FrameFormat::BM;
        else if (a == 'B' && b == 'A') g.format = FrameFormat::BA;
        else
            g.message = "Файл " + fileName + " не является растровым изображением формата bmp.\r\nПервые два символа формата - " +
                        std::string{a, b};
        return g;
    }
    if (lower == ".tga") {
        // The suffix alone decides here, with no look at the content; a file that is no Targa has
        // to be caught by the header parser and the checks after it.
        g.format = FrameFormat::TG;
        return g;
    }
    // A two-letter suffix such as ".f0".
    if (ext.size() == 4 && ext[0] != '.' && ext[1] == '.') ext = ext.substr(1);
    if (ext.size() >= 2 && ext[0] == '.' && (ext[1] == 'f' || ext[1] == 'F')) {
        // The last character must be a digit: ".f0" and ".f12" go on to the signature test, while
        // ".fit" stops here. The format stays None and the message empty, so callers must look at
        // clearSilently to tell this case from an unknown suffix.
        if (!std::isdigit(static_cast<unsigned char>(ext.back()))) {
            g.clearSilently = true;
            return g;
        }
        if (f.has(0, 3) && f.byteAt(0) == 'S' && f.byteAt(1) == 'T' && f.byteAt(2) == '-') {
            g.format = FrameFormat::ST;
        } else {
            std::string values;
            for (std::size_t i = 0; i < 3; ++i) {
                if (i) values += ", ";
                values += f.has(i, 1) ? std::to_string(f.byteAt(i)) : std::string("0");
            }
            g.message = "Файл " + fileName + " не является растровым изображением формата ST-6 Image).\r\nЗначения первых байтов формата - " +
                        values;
        }
    }
    return g;
}

namespace {

// Messages that the dialog shows in its own words do not name the file; the loader's do.
Error namingTheFile(const std::string& message, const std::string& name)
{
    // A message that already holds the file name passes unchanged, so the name is not put in
    // twice.
    if (message.find(name) != std::string::npos) return fail(message);
    return fail(frameFault(name, message));
}

Result<ParsedFrame> parseFrameImpl(const ByteReader& f, const std::string& name);

}  // namespace

// Each failure of parseFrameImpl leaves through namingTheFile, so a caller can show the error
// without adding which file it concerns.
Result<ParsedFrame> parseFrame(const ByteReader& f, const std::string& name)
{
    auto p = parseFrameImpl(f, name);
    if (!p) return namingTheFile(p.error(), name);
    return p;
}

namespace {

// The steps run from cheap to costly and each relies on the one before: the header gives the
// sizes, the readable check proves that palette and rows fit the file, and only then may the index
// check walk the pixels. The plain fields are copied out before the header is moved into the
// frame. A guess without a format or message falls through to the last line.
Result<ParsedFrame> parseFrameImpl(const ByteReader& f, const std::string& name)
{
    const FrameFormatGuess g = guessFrameFormat(name, f);
    if (!g.message.empty()) return fail(g.message);
    ParsedFrame p;
    p.format = g.format;
    switch (g.format) {
    case FrameFormat::BM:
    case FrameFormat::BA: {
        auto h = parseBmpHeader(f, name);
        if (!h) return fail(h.error());
        if (auto ok = checkBmpReadable(*h, name); !ok) return fail(ok.error());
        if (auto ok = checkBmpIndices(f, *h, name); !ok) return fail(ok.error());
        p.width = h->width;
        p.height = h->height;
        p.objectBitsPerPixel = h->bitsPerPixel;
        p.bmp = std::move(*h);
        return p;
    }
    case FrameFormat::TG: {
        auto h = parseTgaHeader(f, name);
        if (!h) return fail(h.error());
        if (auto ok = checkTgaReadable(*h, name); !ok) return fail(ok.error());
        if (auto ok = checkTgaIndices(f, *h, name); !ok) return fail(ok.error());
        p.width = h->width;
        p.height = h->height;
        p.objectBitsPerPixel = h->objectBitsPerPixel();
        p.tgaImageType = h->imageType;
        p.tga = std::move(*h);
        return p;
    }
    case FrameFormat::ST: {
        auto h = parseSt6Header(f, name);
        if (!h) return fail(h.error());
        if (auto ok = checkSt6Readable(*h, name); !ok) return fail(ok.error());
        p.width = h->width;
        p.height = h->height;
        p.objectBitsPerPixel = 16;
        p.st6 = std::move(*h);
        return p;
    }
    case FrameFormat::None: break;
    }
    return fail(frameFault(name, "формат файла не распознан (читаются файлы bmp, tga и ST-6)."));
}

}  // namespace

// Only the header is parsed. The pixel rows may lie beyond the prefix, so the readable checks
// would refuse good files as cut and are left out. A size returned here therefore does not promise
// that the frame can be loaded.
std::optional<std::pair<int, int>> frameSizeFromHeader(const std::filesystem::path& path)
{
    // Enough for every header and a Targa colour map of 16 384 entries.
    const std::vector<std::uint8_t> bytes = readFilePrefix(path, 64 * 1024);
    // The reader only points into `bytes`, so the vector must stay alive and unchanged while `f`
    // is used.
    const ByteReader f(bytes);
    const std::string name = fileNameOf(path);
    switch (guessFrameFormat(name, f).format) {
    case FrameFormat::BM:
    case FrameFormat::BA:
        if (const auto h = parseBmpHeader(f, name)) return std::pair{h->width, h->height};
        break;
    case FrameFormat::TG:
        if (const auto h = parseTgaHeader(f, name)) return std::pair{h->width, h->height};
        break;
    case FrameFormat::ST:
        if (const auto h = parseSt6Header(f, name)) return std::pair{h->width, h->height};
        break;
    case FrameFormat::None: break;
    }
    return std::nullopt;
}

bool frameFitsObject(const ParsedFrame& frame, const ImageObject& o)
{
    return o.ObjectWidth == frame.width && o.ObjectHeight == frame.height && o.ObjectBitsPerPixel == frame.objectBitsPerPixel;
}

FrameKind frameKindOf(const FrameStore& s)
{
    // The file format, and how the grey conversion reads its values.
    const FrameReading reading = frameReading(s);
    // Picks one of three kinds by how the values are read. A reading the format has no kind for
    // gives None: a bmp passes None for grey, and a 16-bit reading under bmp or Targa ends in the
    // default.
    const auto pick = [reading](FrameKind palette, FrameKind colour, FrameKind grey) {
        switch (reading) {
        case FrameReading::Palette: return palette;
        case FrameReading::TrueColour: return colour;
        case FrameReading::Grey8: return grey;
        default: return FrameKind::None;
        }
    };
    switch (s.format) {
    case FrameFormat::BM:
    case FrameFormat::BA: return pick(FrameKind::PaletteBitmap, FrameKind::ColourBitmap, FrameKind::None);
    case FrameFormat::TG: return pick(FrameKind::PaletteTarga, FrameKind::ColourTarga, FrameKind::GreyTarga);
    case FrameFormat::ST: return reading == FrameReading::Value16 ? FrameKind::Camera16 : FrameKind::None;
    case FrameFormat::None: break;
    }
    return FrameKind::None;
}

FrameKind frameKindOf(const ParsedFrame& p)
{
    // Filling in a store sends both overloads through the same rule, so a parsed frame and a
    // loaded one cannot be classed differently. It holds no pixels, just these three fields; if
    // the kind came to depend on another field, that would have to be set here as well.
    FrameStore s;  // the store as the frame's read would leave it
    s.format = p.format;
    s.bitsPerPixel = p.objectBitsPerPixel;
    s.tgaImageType = p.tgaImageType;
    return frameKindOf(s);
}

std::string frameKindText(FrameKind kind)
{
    switch (kind) {
    case FrameKind::PaletteBitmap: return "8-разрядный bmp с палитрой";
    case FrameKind::ColourBitmap: return "24-разрядный bmp";
    case FrameKind::PaletteTarga: return "Targa с палитрой";
    case FrameKind::ColourTarga: return "24-разрядный Targa";
    case FrameKind::GreyTarga: return "Targa в оттенках серого";
    case FrameKind::Camera16: return "ST-6";
    case FrameKind::None: break;
    }
    return "неизвестный формат";
}

// The kind the object already holds when it clashes with the frame, empty when the frame may go
// in. The slot to be filled is left out, as its frame is to be replaced: with only slot 2
// occupied, a frame of any kind may go into slot 2, but into slot 1 only one of the same kind. The
// store keeps one format for all slots, which is why mixed kinds cannot stand side by side.
std::optional<FrameKind> frameKindConflict(const ParsedFrame& frame, const ImageObject& o, int slot)
{
    bool others = false;
    for (int k = 1; k <= kFrameSlots; ++k) others |= k != slot && o.frames.hasSlot(k);
    if (!others) return std::nullopt;
    const FrameKind held = frameKindOf(o.frames);
    if (held == frameKindOf(frame)) return std::nullopt;
    return held;
}

// `beside` changes only the closing advice: when empty, the user is told to save the frame in the
// format of the others, otherwise to load the named neighbouring file.
std::string frameKindRefusal(const std::string& name, FrameKind frame, FrameKind object, const std::string& beside)
{
    return "Файл " + name + " не может быть загружен: формат кадра - " + frameKindText(frame) +
           ", а формат кадров объекта - " + frameKindText(object) + ". Кадры объекта читаются в одном формате: " +
           (beside.empty() ? "сохраните кадр в формате остальных." : "загрузите лежащий рядом файл " + beside + " в формате остальных.");
}

// Requires a frame whose header member for its format is set, as parseFrame and examineFrame leave
// it, because the optional is dereferenced unchecked. `f` must hold the same bytes that were
// parsed, since the header's offsets were checked against them. `subtract` reaches the bmp reader
// only.
Result<void> readFramePixels(const ByteReader& f, const ParsedFrame& p, const std::string& name, ImageObject& o,
                             int slot, bool subtract, Progress* progress)
{
    switch (p.format) {
    case FrameFormat::BM:
    case FrameFormat::BA: return readBmpPixels(f, *p.bmp, name, o.frames, slot, subtract, progress);
    case FrameFormat::TG: return readTgaPixels(f, *p.tga, name, o.frames, slot, progress);
    case FrameFormat::ST: {
        // The reader works on copies of the brightness limits, which go back to the object only on
        // success; a failed read leaves the object's limits as they were.
        std::int32_t lo = o.ObjectMinBrightness, hi = o.ObjectMaxBrightness;
        auto r = readSt6Pixels(f, *p.st6, name, o.frames, slot, lo, hi, progress);
        if (r) {
            o.ObjectMinBrightness = lo;
            o.ObjectMaxBrightness = hi;
        }
        return r;
    }
    case FrameFormat::None: break;
    }
    return fail(frameFault(name, "формат файла не распознан."));
}

namespace {

std::string reductionText(double f, char sep, const char* lead, const char* oneToOne)
{
    // The comparison is exact, so a factor of 1.01 already gets the reduced wording.
    if (f == 1.0) return oneToOne;
    return std::string(lead) + formatFixedPattern(f, 1, sep) + " раза";
}

}  // namespace

namespace {

FrameExamination examineFrameFile(const ByteReader& f, const std::string& name, const ImageObject* object,
                                  bool wantPreview, char sep);

}  // namespace

FrameExamination examineFrame(const ByteReader& f, const std::string& name, const ImageObject* object,
                              bool wantPreview, char sep, int slot)
{
    FrameExamination e = examineFrameFile(f, name, object, wantPreview, sep);
    // A frame the object's others would be read through the format of is not opened: the note
    // says why, as the load would.
    if (object && e.frame && e.openAllowed())
        if (const auto held = frameKindConflict(*e.frame, *object, slot)) {
            // The frame itself stays in the result, so its presence alone does not mean that it
            // may be opened; callers have to ask openAllowed() as well.
            e.error = frameKindRefusal(name, frameKindOf(*e.frame), *held);
            e.note = e.error;
        }
    return e;
}

namespace {

FrameExamination examineFrameFile(const ByteReader& f, const std::string& name, const ImageObject* object,
                                  bool wantPreview, char sep)
{
    FrameExamination e;
    const FrameFormatGuess g = guessFrameFormat(name, f);
    e.format = g.format;
    if (g.clearSilently) {
        e.clearSilently = true;
        // This case fills only the error, with no note or message box, so the dialog can clear its
        // fields without disturbing the user.
        e.error = frameFault(name, "расширение .f без цифры на конце не относится к формату ST-6.");
        return e;
    }
    if (!g.message.empty()) {
        e.messageBox = g.message;
        e.messageBoxTitle = "Неизвестный формат файла";
        e.error = g.message;
        return e;
    }
    if (g.format == FrameFormat::None) {
        e.error = frameFault(name, "формат файла не распознан (читаются файлы bmp, tga и ST-6).");
        return e;
    }
    // A mismatch sets a flag and no error, so the examination goes on and the file can still be
    // described and previewed. Without an object there is nothing to compare and the flag is left
    // alone.
    auto fitCheck = [&](int w, int h, int depth) {
        if (object && (object->ObjectWidth != w || object->ObjectHeight != h || object->ObjectBitsPerPixel != depth))
            e.sizeMismatch = true;
    };
    if (g.format == FrameFormat::BM || g.format == FrameFormat::BA) {
        auto h = parseBmpHeader(f, name);
        if (!h) {
            e.error = h.error();
            e.note = h.error();
            return e;
        }
        e.readerRan = true;
        e.description = describeBmp(*h);
        e.sizeCaption = bmpSizeCaption(*h);
        fitCheck(h->width, h->height, h->bitsPerPixel);
        Result<void> readable = checkBmpReadable(*h, name);
        // The index check requires a file that passed the readable check, hence the guard; its
        // fault then replaces the success in `readable`, and everything below sees one verdict.
        if (readable) readable = checkBmpIndices(f, *h, name);
        // The strip is made for each 8-bit file, readable or not, so a compressed one still shows
        // its palette.
        if (h->bitsPerPixel == 8) e.strip = bmpPaletteStrip(*h, readBmpPalette(f, *h));
        // readable.error() may be taken in this branch and the next without a test, because
        // checkBmpReadable accepts only compression 0 and depths 8 and 24. If it is ever widened,
        // these branches must change with it. Depth goes before compression: a compressed 4-bit
        // file gets the depth note and no message box.
        if ((h->bitsPerPixel == 8 || h->bitsPerPixel == 24) && h->compression != 0) {
            e.messageBox = readable.error();
            e.messageBoxTitle = "Не поддерживаемый формат";
            e.previewNote = "Изображение со сжатием не поддерживается.";
            e.note = bmpCompressionText(h->compression, true) + "\r\n";
        } else if (h->bitsPerPixel != 8 && h->bitsPerPixel != 24) {
            e.note = bmpDepthNote(*h);
            e.previewNote = readable.error();
        } else if (!readable) {
            e.note = readable.error();
        }
        if (!readable) e.error = readable.error();
        if (wantPreview) {
            e.scaleText = reductionText(previewReduction(h->width, h->height), sep, ". Уменьшено в ", ". Масштаб 1:1");
            // The scale text needs only the header's size and is given for unreadable files too;
            // the preview reads pixels, so it waits for the verdict.
            if (readable) e.preview = previewBmp(f, *h);
        }
        if (readable) {
            ParsedFrame p;
            p.format = h->format;
            p.width = h->width;
            p.height = h->height;
            p.objectBitsPerPixel = h->bitsPerPixel;
            p.bmp = *h;
            e.frame = std::move(p);
        }
        return e;
    }
    if (g.format == FrameFormat::TG) {
        auto h = parseTgaHeader(f, name);
        if (!h) {
            e.error = h.error();
            e.note = h.error();
            return e;
        }
        e.readerRan = true;
        e.description = describeTga(*h);
        e.sizeCaption = tgaSizeCaption(*h);
        // An object depth of 0 means the header gives none to compare. Passing it to fitCheck
        // would report a mismatch for an object of the right size, so only width and height are
        // compared then.
        if (h->objectBitsPerPixel() != 0) fitCheck(h->width, h->height, h->objectBitsPerPixel());
        else if (object && (object->ObjectWidth != h->width || object->ObjectHeight != h->height)) e.sizeMismatch = true;
        const Palette pal = readTgaPalette(f, *h);
        // Types 1 and 9 are the palette images, plain and run-length coded, and 3 and 11 the grey
        // ones; true-colour types 2 and 10 get no strip.
        if (h->imageType == 1 || h->imageType == 9 || h->imageType == 3 || h->imageType == 11)
            e.strip = tgaPaletteStrip(*h, pal);
        Result<void> readable = checkTgaReadable(*h, name);
        if (readable) readable = checkTgaIndices(f, *h, name);
        // Targa numbers its uncompressed images 1 to 3. A higher type gets the compression texts
        // whatever the checks said: for type 10 they take the place of the error in `readable`.
        if (h->imageType > 3) {
            e.previewNote = "Изображение со сжатием не поддерживается";
            e.note = "Используется сжатие";
            e.error = frameFault(name, "изображение со сжатием не поддерживается.");
        } else if (!readable) {
            e.error = readable.error();
            e.note = readable.error();
        }
        if (wantPreview) {
            e.scaleText = reductionText(previewReduction(h->width, h->height), sep, "     Уменьшено в ", "     Масштаб 1:1");
            if (readable) e.preview = previewTga(f, *h);
        }
        if (readable) {
            ParsedFrame p;
            p.format = FrameFormat::TG;
            p.width = h->width;
            p.height = h->height;
            p.objectBitsPerPixel = h->objectBitsPerPixel();
            p.tgaImageType = h->imageType;
            p.tga = *h;
            e.frame = std::move(p);
        }
        return e;
    }
    // ST-6
    auto h = parseSt6Header(f, name);
    // Only ST-6 gets this far, as None, bmp and Targa have all returned above.
    if (!h) {
        e.error = h.error();
        e.note = h.error();
        return e;
    }
    e.readerRan = true;
    e.description = describeSt6(*h, sep);
    e.sizeCaption = st6SizeCaption(*h);
    // ST-6 frames count as 16 bits deep throughout, so the object's depth is compared with the
    // constant that also goes into the frame below.
    fitCheck(h->width, h->height, 16);
    const auto readable = checkSt6Readable(*h, name);
    if (!readable) {
        e.error = readable.error();
        e.note = readable.error();
    }
    if (wantPreview) {
        e.scaleText = reductionText(previewReduction(h->width, h->height), sep, "     Уменьшено в ", "     Масштаб 1:1");
        if (readable) e.preview = previewSt6(f, *h);
    }
    // The frame is handed over only when the checks passed; after a fault the result keeps its
    // description and caption but no frame, so there is nothing to load from it.
    if (readable) {
        ParsedFrame p;
        p.format = FrameFormat::ST;
        p.width = h->width;
        p.height = h->height;
        p.objectBitsPerPixel = 16;
        p.st6 = *h;
        e.frame = std::move(p);
    }
    return e;
}

}  // namespace

}  // namespace sv
