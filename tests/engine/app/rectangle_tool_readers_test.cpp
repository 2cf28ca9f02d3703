// The rectangle tool chosen over nothing kept (after the whole image a first computation placed, or
// after the worst pixel it chose) has no rectangle until the user draws one: the frame, the
// coordinates box, the command bar, the transmission's caption, the analyses, the value table, the
// training start's question and the project all take the chosen point, as the point tool gives it,
// and no plane. The rectangle drawn next is what they all name then.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/analysis/selection_walk.h"
#include "engine/app/front_object.h"
#include "engine/app/object_project.h"
#include "engine/app/session.h"
#include "engine/app/training_start.h"
#include "engine/export/value_table.h"
#include "engine/result/ellipse_fit.h"
#include "engine/result/selection_in_force.h"
#include "engine/result/selection_tool.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

TEST(RectangleToolBeforeItDraws, EveryReaderNamesThePointAndNoRegion)
{
    const sv::testing::TempFolder scratch("sv-rectangle-tool-readers");
    const struct {
        const char* what;
        float deficit;  // the first computation's largest deficit, at (17, 23)
        int x, y;       // the chosen point then
    } cases[] = {{"after the whole image of a first computation", 0.0f, 1, 1}, {"after the worst pixel", 2.5f, 17, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        session.ObjectCount = 1;
        ImageObject& o = session.object(1);
        o.ObjectWidth = 40, o.ObjectHeight = 30;
        o.table.reset(40, 30);
        for (int slot = 0; slot < 4; ++slot) o.ObjectFramePaths[static_cast<std::size_t>(slot)][0] = "/f/a" + std::to_string(slot) + ".bmp";
        o.ObjectMaxDeficitX = 17, o.ObjectMaxDeficitY = 23;
        selectionAfterComputation(o, c.deficit);
        ImageObject pointTool = o;
        SelectionView pointView;
        choosePointTool(pointTool, pointView, 1);

        chooseRectangleTool(o);
        ASSERT_EQ(toolOfKind(o.ObjectSelectionKind), SelectionTool::Rectangle) << "the rectangle tool is pressed";
        const SelectionInForce s = selectionInForce(o);
        EXPECT_EQ(s.kind, SelectionPoint);
        EXPECT_FALSE(s.region);
        EXPECT_EQ(s.text, pointText(c.x, c.y));
        EXPECT_EQ(s.text, selectionInForce(pointTool).text);
        EXPECT_EQ(selectionFrame(o, 1), selectionFrame(pointTool, 1)) << "framed as the point tool frames it";
        EXPECT_EQ(walkedSelectionOf(o).ObjectSelectionKind, SelectionPoint) << "the analyses walk no region";
        const FrontObjectCommands bar = frontObjectCommands(o, 0, 1);
        EXPECT_FALSE(bar.regionCommands);
        EXPECT_FALSE(bar.transmissionOnSelection);
        const TableRect table = valueTableRect(o);
        EXPECT_EQ(table.x1, c.x);
        EXPECT_EQ(table.x2, c.x);
        EXPECT_EQ(table.y1, c.y);
        EXPECT_EQ(table.y2, c.y);
        EXPECT_EQ(selectionQuestionText(session).find("Габариты"), std::string::npos) << selectionQuestionText(session);
        const auto refused = imageObjectsProject(session, scratch.path() / "p.txp");
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.error().find("не выбрана форма"), std::string::npos) << refused.error();

        // A rectangle drawn: every reader names it, a plane.
        SelectionView view;
        pressOnMap(o, view, 8, 6, 1);
        dragOnMap(o, view, 16, 11, 1, true);
        releaseOnMap(o, view);
        const SelectionInForce drawn = selectionInForce(o);
        EXPECT_EQ(drawn.kind, SelectionRectangle);
        EXPECT_TRUE(drawn.region);
        EXPECT_EQ(drawn.text, rectangleText(8, 6, 16, 11));
        EXPECT_EQ(walkedSelectionOf(o).ObjectSelectionKind, SelectionRectangle);
        EXPECT_TRUE(frontObjectCommands(o, 0, 1).regionCommands);
        EXPECT_TRUE(frontObjectCommands(o, 0, 1).transmissionOnSelection);
        EXPECT_NE(selectionQuestionText(session).find("Габариты выделения на изображении плоскости - объекта № 1 (8; 6)-(16; 11)"),
                  std::string::npos);
        const auto project = imageObjectsProject(session, scratch.path() / "p.txp");
        ASSERT_TRUE(project.ok()) << project.error();
        EXPECT_EQ(project->reference(1).ObjectSelectionKind, SelectionRectangle);
    }
}

// However many tools are chosen in between, the rectangle tool names no region until a rectangle
// is drawn, and the sphere tool none until its boundary is fitted: leaving the rectangle tool over
// nothing drawn keeps no rectangle for its next choice, and the sphere tool chosen over a rectangle
// stands on the chosen point, not on the corner kept for the rectangle tool. One drawn (or given)
// is kept through the same tools and comes back; a rim point clicked makes a new selection, so that
// no rectangle is kept after it. Each sequence runs after a first computation with and without a
// deficit; `D` drags a rectangle with the rectangle tool in force, `C` clicks the next rim point
// with the sphere tool (the fourth fits a boundary through the four).
TEST(RectangleToolBeforeItDraws, ToolsChosenInBetweenKeepNothingUndrawn)
{
    const sv::testing::TempFolder scratch("sv-rectangle-tool-sequences");
    const char* sequences[] = {"RWR",  "RPR",   "RER",   "RPEWR", "RWPERPR", "WRPRER", "ERWR",  "RDWR",
                               "RDPER", "RWRDPR", "E",   "EC",    "ECC",     "ECCC",   "RDEC",  "RDECCR",
                               "RDPE", "ECCCC", "ECCCCPWE", "ECCCCRDE"};
    // A circle about (20, 15) of radius 10: the fourth click fits its boundary.
    constexpr int rim[4][2] = {{20, 5}, {30, 15}, {20, 25}, {10, 15}};
    for (const float deficit : {0.0f, 2.5f}) {
        for (const char* sequence : sequences) {
            SCOPED_TRACE(::testing::Message() << sequence << (deficit > 0.0f ? ", a deficit" : ", no deficit"));
            Session session;
            session.ObjectCount = 1;
            ImageObject& o = session.object(1);
            o.ObjectWidth = 40, o.ObjectHeight = 30;
            o.table.reset(40, 30);
            for (int slot = 0; slot < 4; ++slot)
                o.ObjectFramePaths[static_cast<std::size_t>(slot)][0] = "/f/a" + std::to_string(slot) + ".bmp";
            o.ObjectMaxDeficitX = 17, o.ObjectMaxDeficitY = 23;
            selectionAfterComputation(o, deficit);
            // The chosen point: the first computation's, then the last pressed pixel.
            int px = deficit > 0.0f ? 17 : 1, py = deficit > 0.0f ? 23 : 1;
            SelectionView v;
            bool drawn = false, fitted = false;
            int clicks = 0;   // rim points placed since the sphere tool was last chosen
            int placed = 0;   // rim points clicked in all
            for (const char* step = sequence; *step; ++step) {
                SCOPED_TRACE(::testing::Message() << "after " << std::string(sequence, step + 1));
                const SelectionTool tool = *step == 'P'   ? SelectionTool::Point
                                           : *step == 'E' ? SelectionTool::Ellipse
                                           : *step == 'W' ? SelectionTool::WholeImage
                                                          : SelectionTool::Rectangle;
                // The window calls nothing for the tool already in force.
                if (*step != 'D' && *step != 'C' && tool == toolOfKind(o.ObjectSelectionKind)) continue;
                switch (*step) {
                case 'P': choosePointTool(o, v, 1); break;
                case 'E':
                    chooseEllipseTool(o);
                    clicks = 0;
                    break;
                case 'W': selectWholeImage(o, v, 1); break;
                case 'R': chooseRectangleTool(o); break;
                case 'D':
                    ASSERT_EQ(toolOfKind(o.ObjectSelectionKind), SelectionTool::Rectangle);
                    pressOnMap(o, v, 8, 6, 1);
                    dragOnMap(o, v, 16, 11, 1, true);
                    releaseOnMap(o, v);
                    drawn = true;
                    px = 8, py = 6;
                    break;
                case 'C': {
                    ASSERT_EQ(toolOfKind(o.ObjectSelectionKind), SelectionTool::Ellipse);
                    ASSERT_LT(placed, 4);
                    const int* p = rim[placed++];
                    const SelectionAnswer a = pressOnMap(o, v, p[0], p[1], 1);
                    releaseOnMap(o, v);
                    ++clicks;
                    drawn = false;  // a new selection: no rectangle is kept for the rectangle tool
                    px = p[0], py = p[1];
                    if (a.startFit) {
                        const Result<EllipseFit> fit = fitSphereBoundary(o.EllipseClickPoints, 40, 30);
                        ASSERT_TRUE(fit.ok()) << fit.error();
                        ASSERT_TRUE(fitFinished(o, v, fit, 1, o.EllipseClickPoints).sphereFitted);
                        fitted = true;
                    }
                    break;
                }
                }
                EXPECT_EQ(rectangleShapeOf(o), drawn ? int(SelectionRectangle) : int(SelectionPoint));
                const SelectionInForce s = selectionInForce(o);
                const auto project = imageObjectsProject(session, scratch.path() / "p.txp");
                if (toolOfKind(o.ObjectSelectionKind) == SelectionTool::Ellipse) {
                    // The sphere tool: the chosen point, framed as the point tool frames it (or
                    // the rim point just placed), until its boundary is fitted; then the boundary
                    // by its box, whatever rim points are being placed again.
                    EXPECT_EQ(s.region, fitted);
                    EXPECT_EQ(s.ellipse, fitted);
                    EXPECT_EQ(frontObjectCommands(o, 0, 1).regionCommands, fitted);
                    // The caption names what the transmission walks: the image until the fit.
                    EXPECT_EQ(frontObjectCommands(o, 0, 1).transmissionOnSelection, fitted) << "the sphere tool's caption";
                    EXPECT_EQ(walkedSelectionOf(o).ObjectSelectionKind, fitted ? int(SelectionEllipse) : int(SelectionPoint));
                    EXPECT_EQ(project.ok(), fitted) << (project.ok() ? "" : project.error());
                    const std::string listed = "Значения параметров выделения на изображении сферы - объекта № 1";
                    EXPECT_EQ(selectionQuestionText(session).find(listed) != std::string::npos, fitted);
                    if (fitted) {
                        EXPECT_LE(s.x1, 10);
                        EXPECT_GE(s.x2, 30);
                        EXPECT_LE(s.y1, 5);
                        EXPECT_GE(s.y2, 25);
                        EXPECT_EQ(s.text, rectangleText(s.x1, s.y1, s.x2, s.y2));
                        if (project.ok()) { EXPECT_EQ(project->reference(1).ObjectSelectionKind, SelectionEllipse); }
                        if (clicks == 0) { EXPECT_EQ(selectionFrame(o, 1), drawnRectangleFrame(s.x1, s.y1, s.x2, s.y2, 1)); }
                    } else {
                        EXPECT_EQ(s.kind, SelectionPoint);
                        EXPECT_EQ(s.text, pointText(px, py));
                        EXPECT_EQ(selectionFrame(o, 1), pointFrame(px, py, 1));
                        const TableRect table = valueTableRect(o);
                        EXPECT_EQ((std::array<int, 4>{table.x1, table.y1, table.x2, table.y2}),
                                  (std::array<int, 4>{px, py, px, py}));
                    }
                    continue;
                }
                if (toolOfKind(o.ObjectSelectionKind) != SelectionTool::Rectangle) continue;
                EXPECT_EQ(s.region, drawn);
                EXPECT_EQ(s.text, drawn ? rectangleText(8, 6, 16, 11) : pointText(px, py));
                EXPECT_EQ(frontObjectCommands(o, 0, 1).regionCommands, drawn);
                EXPECT_EQ(project.ok(), drawn);
                if (drawn && project.ok()) {
                    EXPECT_EQ(project->reference(1).ObjectSelectionKind, SelectionRectangle);
                }
            }
        }
    }
}

}  // namespace
}  // namespace sv
