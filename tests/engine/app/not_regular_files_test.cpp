// Every file the program reads (a frame, a project, a weights file, the settings, the tips) may be
// something else under a file's name: a named pipe, a folder, a device. Each reader refuses it at
// once with a message that says what it is, and changes nothing; the one place they all open files
// asks before it opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/app/frame_load.h"
#include "engine/app/session.h"
#include "engine/app/settings.h"
#include "engine/app/tips.h"
#include "engine/core/input_file.h"
#include "engine/core/text_file.h"
#include "engine/network/project_reader.h"
#include "engine/network/weights_file.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

// Opening a named pipe for reading waits for a writer: a reader that did would hang the suite, so
// the test process ends instead. A reader that works answers at once.
class Watchdog {
public:
    Watchdog() { ::alarm(60); }
    ~Watchdog() { ::alarm(0); }
};

struct Thing {
    const char* kind;
    const char* said;  // what the message says it is
};

class NotRegularFiles : public ::testing::Test {
protected:

    // `name` in a folder of its own, made a named pipe, a folder or a link to a device.
    fs::path make(const Thing& t, const std::string& name)
    {
        const fs::path dir = folder / t.kind;
        fs::create_directories(dir);
        const fs::path path = dir / fs::u8path(name);
        if (std::string(t.kind) == "pipe") { EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0); }
        if (std::string(t.kind) == "folder") fs::create_directories(path);
        if (std::string(t.kind) == "device") fs::create_symlink("/dev/null", path);
        return path;
    }
    const sv::testing::TempFolder temp{"sv-not-regular"};
    const fs::path folder = temp.path();
};

const Thing kThings[] = {
    {"pipe", "это именованный канал, а не обычный файл"},
    {"folder", "это папка"},
    {"device", "это устройство, а не обычный файл"},
};

TEST_F(NotRegularFiles, EveryReaderRefusesThemAtOnce)
{
    Watchdog watchdog;
    for (const Thing& t : kThings) {
        SCOPED_TRACE(t.kind);

        // The chosen frame (the open dialog and `stokesview-cli map` read it the same way).
        Session s;
        s.resetToStartup();
        const FrameLoadOutcome frame = loadFrameIntoActiveSlot(s, s.CurrentObject, make(t, "sphere_0_pol.bmp"), false, {});
        EXPECT_FALSE(frame.loaded);
        EXPECT_EQ(frame.error, std::string("Файл sphere_0_pol.bmp не может быть открыт: ") + t.said + ".");
        EXPECT_EQ(s.current().FirstLoadedFrame, 0);

        // A recognition project.
        std::string projectMessage;
        const fs::path project = make(t, "recognition.txp");
        const ProjectReadOutcome read = readProjectFile(project, NetworkSettings{}, 1, '.', [&](const ProjectMessage& m) {
            if (m.kind == ProjectMessage::Fatal) projectMessage = m.text;
        });
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(projectMessage, "Файл «" + pathText(project) + "» не может быть прочитан: " + t.said + ".");

        // A weights file.
        const WeightsLoad weights = loadWeightsFrom(make(t, "weights.txt"), WeightSet{});
        EXPECT_FALSE(weights.ok);
        EXPECT_NE(weights.message.find(t.said), std::string::npos) << weights.message;
        EXPECT_EQ(weights.message.find("не найден"), std::string::npos) << weights.message;

        // The settings file and the tip file.
        const Result<LoadedSettings> settings = readSettings(make(t, "stokesview.cfg"), Settings{}, '.');
        ASSERT_FALSE(settings);
        EXPECT_NE(settings.error().find(t.said), std::string::npos) << settings.error();
        const TipFile tips = loadTipFile(make(t, "tipofday.txt"));
        EXPECT_EQ(tips.status, TipFile::Status::Unreadable);
        EXPECT_NE(tips.error.find(t.said), std::string::npos) << tips.error;
    }
}

class InputFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder / "folder.txt");
        ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0644), 0);
        fs::create_symlink(folder / "pipe.txt", folder / "link-to-pipe.txt");
        fs::create_symlink("/dev/null", folder / "device.txt");
        std::ofstream(folder / "plain.txt", std::ios::binary) << "plain text";
    }
    const sv::testing::TempFolder temp{"sv-input-file"};
    const fs::path folder = temp.path();
};

TEST_F(InputFileTest, AnythingButARegularFileIsRefusedBeforeItIsOpened)
{
    Watchdog watchdog;
    const struct {
        const char* name;
        InputFile::Fault fault;
        const char* reason;
    } cases[] = {
        {"pipe.txt", InputFile::Fault::NotRegular, "это именованный канал, а не обычный файл"},
        {"link-to-pipe.txt", InputFile::Fault::NotRegular, "это именованный канал, а не обычный файл"},
        {"device.txt", InputFile::Fault::NotRegular, "это устройство, а не обычный файл"},
        {"folder.txt", InputFile::Fault::Directory, "это папка"},
        {"missing.txt", InputFile::Fault::Missing, "файл не существует"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / c.name;
        const InputFile in = InputFile::open(path);
        EXPECT_FALSE(in.isOpen());
        EXPECT_EQ(in.fault(), c.fault);
        EXPECT_EQ(in.reason(), c.reason);
        const Result<std::string> bytes = readFileBytes(path, 1 << 20);
        ASSERT_FALSE(bytes);
        if (c.fault == InputFile::Fault::Missing)
            EXPECT_EQ(bytes.error(), "Файл «" + pathText(path) + "» не найден.");
        else
            EXPECT_EQ(bytes.error(), "Файл «" + pathText(path) + "» не может быть прочитан: " + c.reason + ".");
    }
    InputFile plain = InputFile::open(folder / "plain.txt");
    ASSERT_TRUE(plain.isOpen());
    EXPECT_EQ(plain.size(), 10u);
    char buffer[32] = {};
    const Result<std::size_t> got = plain.read(buffer, sizeof buffer, "plain.txt");
    ASSERT_TRUE(got);
    EXPECT_EQ(std::string(buffer, *got), "plain text");
    EXPECT_EQ(*readFileBytes(folder / "plain.txt", 100), "plain text");
}

}  // namespace
}  // namespace sv
