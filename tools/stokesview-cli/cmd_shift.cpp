// stokesview-cli shift <0° frame>: the frame-shift tool's exhaustive search over the fragment.
// Prints the smallest value of the chosen measure and, per frame of its row, the shift found as the
// frame-shift window shows it («Сдвиг кадра на (dx; dy)», the boxes of its result grid): dx is the
// displacement to the right of the frame's viewport against the reference one, dy the one upward,
// so that frame k shows the reference frame's pixel (x, y) at (x − dx, y + dy). --applied takes
// shifts in the same form.
#include <cstdio>
#include <iostream>
#include <sstream>

#include "engine/model/image_object.h"
#include "engine/maps/colours.h"
#include "engine/shift/shift_geometry.h"
#include "engine/shift/shift_search.h"
#include "engine/shift/statistics_display.h"
#include "tools/stokesview-cli/cli.h"

namespace sv::cli {
namespace {

struct ShiftOptions {
    std::optional<int> reference;
    std::optional<std::pair<int, int>> at;
    char measure = 'A';
    // --applied k=dx,dy: instead of the search, the whole-image measures of these shifts, each as
    // the window shows it.
    std::vector<std::array<int, 3>> applied;
};

Result<ShiftOptions> takeShiftOptions(Args& args)
{
    ShiftOptions o;
    auto ref = takeInt(args, "--reference", 1, 4);
    if (!ref) return fail(ref.error());
    if (*ref) o.reference = static_cast<int>(**ref);
    if (auto at = takeOption(args, "--at")) {
        int x = 0, y = 0;
        char comma = 0, extra = 0;
        std::istringstream in(*at);
        if (!(in >> x >> comma >> y) || comma != ',' || (in >> extra))
            return fail("--at takes x,y (image pixel), not " + *at);
        o.at = std::pair{x, y};
    }
    if (auto m = takeOption(args, "--measure")) {
        if (m->size() != 1 || std::string("ABCD").find((*m)[0]) == std::string::npos)
            return fail("--measure takes A, B, C or D, not " + *m);
        o.measure = (*m)[0];
    }
    for (const std::string& a : takeRepeated(args, "--applied")) {
        int k = 0, dx = 0, dy = 0;
        char eq = 0, comma = 0, extra = 0;
        std::istringstream in(a);
        if (!(in >> k >> eq >> dx >> comma >> dy) || eq != '=' || comma != ',' || (in >> extra) || k < 1 || k > 6)
            return fail("--applied takes k=dx,dy with a frame k of 1..6, not " + a);
        // A frame shifted twice would silently keep only its last shift, as a repeated option would.
        for (const auto& given : o.applied)
            if (given[0] == k) return fail("--applied " + std::to_string(k) + " is given more than once");
        o.applied.push_back({k, dx, dy});
    }
    return o;
}

// The stored whole-image measures of the applied shifts, as the window files them after a nudge.
int printApplied(std::ostream& out, ShiftToolState& s, ImageObject& o, const std::vector<std::array<int, 3>>& applied)
{
    const int N = s.ShiftSearchRange;
    for (const auto& [k, dx, dy] : applied) {
        if (k > o.ObjectFrameCount) return error("--applied " + std::to_string(k) + ": the set has " +
                                                 std::to_string(o.ObjectFrameCount) + " frames");
        if (k == o.ReferenceFrame && (dx != 0 || dy != 0))
            return error("--applied " + std::to_string(k) + ": the reference frame keeps its place");
        if (dx < -N || dx > N || dy < -N || dy > N)
            return error("--applied " + std::to_string(k) + ": shifts lie within -" + std::to_string(N) + ".." +
                         std::to_string(N));
        // The window shows the stored x shift with its sign reversed.
        o.FrameShiftX[static_cast<std::size_t>(k - 1)] = -dx;
        o.FrameShiftY[static_cast<std::size_t>(k - 1)] = dy;
    }
    s.ChosenFrame = static_cast<std::int16_t>(o.ReferenceFrame == 1 ? 2 : 1);
    ВычислениеСтатистики(s, o, '.');
    const AppliedShifts sh = appliedShiftsOf(o);
    const auto x = [&](int f) { return sh.x[static_cast<std::size_t>(f)]; };
    const auto y = [&](int f) { return sh.y[static_cast<std::size_t>(f)]; };
    std::vector<int> plain, compensator;
    for (int f = 1; f <= 4; ++f)
        if (f != o.ReferenceFrame) plain.insert(plain.end(), {x(f), y(f)});
    for (int f : {2, 4, 5, 6})
        if (f != o.ReferenceFrame) compensator.insert(compensator.end(), {x(f), y(f)});
    char buf[64];
    out << "A=" << differenceSumText(s.CacheA(plain[0], plain[1], plain[2], plain[3], plain[4], plain[5]),
                                     s.Planes ? s.Planes->measureUnit : shiftMeasureUnit(o), '.')
        << '\n';
    out << "B=" << s.CacheB(plain[0], plain[1], plain[2], plain[3], plain[4], plain[5]) << '\n';
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(s.MapC(x(s.ChosenFrame), y(s.ChosenFrame))));
    out << "C=" << buf << '\n';
    if (o.ObjectFrameCount == 6 && s.CacheD.exists()) {
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(s.CacheD.get(compensator.data())));
        out << "D=" << buf << '\n';
    }
    return 0;
}

// The frames that have boxes in a measure's row of the result grid.
std::vector<int> rowFrames(char measure, int frameCount)
{
    switch (measure) {
    case 'C': return frameCount == 6 ? std::vector<int>{1, 2, 3, 4, 5, 6} : std::vector<int>{1, 2, 3, 4};
    case 'D': return {2, 4, 5, 6};
    default: return {1, 2, 3, 4};
    }
}

std::string valueOf(const ShiftToolState& s, const ImageObject& o, char measure)
{
    char buf[64];
    switch (measure) {
    case 'A': return differenceSumText(s.BestA, shiftMeasureUnit(o), '.');
    case 'B': return std::to_string(s.BestB);
    case 'C': std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(s.BestC)); return buf;
    default: std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(s.BestD)); return buf;
    }
}

void printRow(std::ostream& out, const ShiftToolState& s, const ImageObject& o, char measure, int reference,
              int frameCount)
{
    out << "measure=" << measure << " value=" << valueOf(s, o, measure) << '\n';
    for (int k : rowFrames(measure, frameCount)) {
        const auto sh = k == reference ? std::array<int, 2>{0, 0} : recordedShift(s, measure, k);
        // As the window's result grid shows it: the x shift with its sign reversed.
        out << k << '=' << -sh[0] << ',' << sh[1] << '\n';
    }
}

// The search runs on threads; it writes no file and prints its numbers with ".".
constexpr unsigned kShiftCommon = kThreads;

int runShift(Args& args)
{
    auto common = takeCommon(args, kShiftCommon);
    if (!common) return error(common.error());
    auto shiftOptions = takeShiftOptions(args);
    if (!shiftOptions) return error(shiftOptions.error());
    const ShiftOptions opt = *shiftOptions;
    auto set = takeFrameSet(args);
    if (!set) return error(set.error());
    if (const std::string rest = leftover(args, 0); !rest.empty()) return error(rest);

    // --rule and --weights are read as every command reads them; without them colour frames take
    // the rule the brightness-rule dialog proposes (the mean), as in a window, where the dialog is
    // asked before the frame-shift tool opens on the computation's first run.
    auto session = std::make_unique<Session>();
    if (auto r = loadFrameSet(*session, *set); !r) return error(r.error());
    ImageObject& o = session->current();
    if (opt.measure == 'D' && o.ObjectFrameCount != 6) return error("measure D needs the compensator frames (--k45, --k135)");
    if (opt.reference) o.ReferenceFrame = static_cast<std::int16_t>(*opt.reference);

    // The tool as its window opens it: 16-bit frames on the display scale, the fragment at the
    // centre or where a click on the reference strip puts it.
    ShiftToolState& s = session->shiftTool;
    loadShiftTool(s, o);
    if (o.frames.format == FrameFormat::ST) {
        const BrightnessStretch st = computeBrightnessStretch(o.ObjectMinBrightness, o.ObjectMaxBrightness);
        o.ObjectBrightnessGain = st.gain;
        o.ObjectBrightnessOffset = st.offset;
    }
    if (opt.at) {
        const auto [x, y] = *opt.at;
        if (x < 1 || y < 1 || x > o.ObjectWidth || y > o.ObjectHeight)
            return error("--at " + std::to_string(x) + "," + std::to_string(y) + " lies outside the image of " +
                         std::to_string(o.ObjectWidth) + " x " + std::to_string(o.ObjectHeight));
        const FragmentSpan cols = clickedFragment(x, o.ObjectWidth);
        const FragmentSpan rows = clickedFragment(y, o.ObjectHeight);
        s.FragmentLeft = static_cast<float>(cols.first);
        s.FragmentRight = static_cast<float>(cols.last);
        s.FragmentTop = static_cast<float>(rows.first);
        s.FragmentBottom = static_cast<float>(rows.last);
    }

    if (!opt.applied.empty()) return printApplied(std::cout, s, o, opt.applied);

    const ShiftSearchOutcome r = runShiftSearch(s, o);
    if (!r.ran) return error("no search: the reference frame must be 1..4 and the set of 4 or 6 frames");
    if (r.six && r.passing == 0 && opt.measure != 'A')
        return error("no combination of the plain frames passed on to the compensator frames");
    printRow(std::cout, s, o, opt.measure, o.ReferenceFrame, o.ObjectFrameCount);
    // A row that no trial told apart holds the tie rule's zeros: said as the window says it, on
    // standard error, beside the row the window shows (the search ran; it found nothing).
    const bool rowUnseen = r.nothingSeen || (opt.measure == 'A' && r.balanceUnseen);
    if (rowUnseen)
        std::cerr << unseenShiftText(opt.measure == 'A' && r.balanceUnseen, r.nothingSeen, shiftMeasureUnit(o), '.')
                  << '\n';
    return 0;
}

}  // namespace

static const CliCommand kShift{"shift",
                               "searches the frame shifts over a fragment: shift <0° frame> [--reference k] "
                               "[--at x,y] [--rule N] [--weights R,G,B] [--measure A|B|C|D] [--f45 F] [--f90 F] [--f135 F] [--k45 F --k135 F]; with --applied k=dx,dy "
                               "(repeatable) the whole-image measures A, B, C (and D) of those shifts instead. Shifts, "
                               "printed and applied, are as the frame-shift window shows them: «Сдвиг кадра на (dx; dy)», "
                               "dx to the right and dy upward",
                               runShift,
                               "usage: stokesview-cli shift FRAME0 [--reference k] [--at x,y] [--measure A|B|C|D]\n"
                               "       [--applied k=dx,dy ...]\n"
                               "       [--f45 F] [--f90 F] [--f135 F] [--k45 F --k135 F] [--rule N]\n"
                               "       [--weights R,G,B] [--addition A]\n",
                               kShiftCommon};

}  // namespace sv::cli
