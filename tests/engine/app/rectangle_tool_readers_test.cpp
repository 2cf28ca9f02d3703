// The rectangle tool chosen over nothing kept (after the whole image a first computation placed, or
// after the worst pixel it chose) has no rectangle until the user draws one: the frame, the
// coordinates box, the command bar, the transmission's caption, the analyses, the value table, the
// training start's question and the project all take the chosen point, as the point tool gives it,
// and no plane. The rectangle drawn next is what they all name then.
#include <gtest/gtest.h>

#include <string>

#include "engine/analysis/selection_walk.h"
#include "engine/app/front_object.h"
#include "engine/app/object_project.h"
#include "engine/app/session.h"
#include "engine/app/training_start.h"
#include "engine/export/value_table.h"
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
// is drawn: leaving it over nothing drawn keeps no rectangle for its next choice. One drawn (or
// given) is kept through the same tools and comes back. Each sequence runs after a first
// computation with and without a deficit; `D` drags a rectangle with the rectangle tool in force.
TEST(RectangleToolBeforeItDraws, ToolsChosenInBetweenKeepNothingUndrawn)
{
    const sv::testing::TempFolder scratch("sv-rectangle-tool-sequences");
    const char* sequences[] = {"RWR", "RPR", "RER", "RPEWR", "RWPERPR", "WRPRER", "ERWR", "RDWR", "RDPER", "RWRDPR"};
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
            const int px = deficit > 0.0f ? 17 : 1, py = deficit > 0.0f ? 23 : 1;
            SelectionView v;
            bool drawn = false;
            for (const char* step = sequence; *step; ++step) {
                SCOPED_TRACE(::testing::Message() << "after " << std::string(sequence, step + 1));
                const SelectionTool tool = *step == 'P'   ? SelectionTool::Point
                                           : *step == 'E' ? SelectionTool::Ellipse
                                           : *step == 'W' ? SelectionTool::WholeImage
                                                          : SelectionTool::Rectangle;
                // The window calls nothing for the tool already in force.
                if (*step != 'D' && tool == toolOfKind(o.ObjectSelectionKind)) continue;
                switch (*step) {
                case 'P': choosePointTool(o, v, 1); break;
                case 'E': chooseEllipseTool(o); break;
                case 'W': selectWholeImage(o, v, 1); break;
                case 'R': chooseRectangleTool(o); break;
                case 'D':
                    ASSERT_EQ(toolOfKind(o.ObjectSelectionKind), SelectionTool::Rectangle);
                    pressOnMap(o, v, 8, 6, 1);
                    dragOnMap(o, v, 16, 11, 1, true);
                    releaseOnMap(o, v);
                    drawn = true;
                    break;
                }
                EXPECT_EQ(rectangleShapeOf(o), drawn ? int(SelectionRectangle) : int(SelectionPoint));
                if (toolOfKind(o.ObjectSelectionKind) != SelectionTool::Rectangle) continue;
                const SelectionInForce s = selectionInForce(o);
                EXPECT_EQ(s.region, drawn);
                EXPECT_EQ(s.text, drawn ? rectangleText(8, 6, 16, 11) : pointText(px, py));
                EXPECT_EQ(frontObjectCommands(o, 0, 1).regionCommands, drawn);
                const auto project = imageObjectsProject(session, scratch.path() / "p.txp");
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
