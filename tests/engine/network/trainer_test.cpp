#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/number_format.h"
#include "engine/core/text_file.h"
#include "engine/core/parallel.h"
#include "engine/network/project_reader.h"
#include "engine/network/trainer.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

const std::filesystem::path kSamples = std::filesystem::path(STOKESVIEW_SOURCE_DIR) / "samples";

// The folders the tests made, removed when the test program ends.
struct Folders : ::testing::Environment {
    std::vector<std::unique_ptr<sv::testing::TempFolder>> made;
    void TearDown() override { made.clear(); }
};
Folders* const folders = static_cast<Folders*>(::testing::AddGlobalTestEnvironment(new Folders));

// A folder of its own, which no other test run on the machine holds.
std::filesystem::path freshFolder(const char* name)
{
    folders->made.push_back(std::make_unique<sv::testing::TempFolder>(name));
    return folders->made.back()->path();
}

// The sample project with only its sphere, built as the training start builds it.
struct SphereRun {
    NetworkSettings net;
    TrainingSet set;
    WeightSet weights;
    TrainingMemory memory;
    SphereRun(int resultType, int kind)
    {
        const ProjectReadOutcome read = readProjectFile(kSamples / "recognition.txp", NetworkSettings{}, 1, '.', [](const ProjectMessage&) {});
        EXPECT_TRUE(read.ok);
        net = read.values;
        net.ReferenceObjectCount = 1;
        net.NetResultType = static_cast<std::int16_t>(resultType);
        net.NetActivationKind = static_cast<std::int16_t>(kind);
        net.NetTemperature = 6.0f;
        Result<TrainingSet> built = buildTrainingSet(net, kSamples / "sphere-bmp8");
        EXPECT_TRUE(built) << built.error();
        set = std::move(*built);
    }
    TrainingEnvironment environment(const std::filesystem::path& folder)
    {
        TrainingEnvironment env;
        env.folder = folder;
        env.clock = TrainingClock::fake(1.0);
        return env;
    }
};

TEST(Trainer, ASphereRunLowersTheEnergyAndWritesItsRecords)
{
    const std::filesystem::path dir = freshFolder("sv_trainer_sphere");
    SphereRun s(4, 0);
    TrainingRun run(s.set, s.weights, s.net, s.memory, s.environment(dir));
    ASSERT_TRUE(run.prepare(false));
    ASSERT_TRUE(run.iterate());
    const double first = run.weightedEnergy(run.acceptedEnergy());
    ASSERT_TRUE(run.run(25));
    EXPECT_GE(run.iteration(), 26);
    EXPECT_LT(run.weightedEnergy(run.acceptedEnergy()), first);
    ASSERT_TRUE(run.finish());
    EXPECT_TRUE(s.memory.NetContinueTraining);
    // Two batches of ten and the flushed rest; the weights file holds the last accepted state.
    const Result<std::string> table = readFileBytes(dir / std::filesystem::u8path("Временное изменение.csv"), 1 << 20);
    ASSERT_TRUE(table);
    EXPECT_EQ(std::count(table->begin(), table->end(), '\n'), run.iteration() - 1);
    EXPECT_NE(table->find(";Погрешность=;"), std::string::npos);
    const WeightsLoad back = loadWeightsFile(dir, WeightSet{});
    ASSERT_TRUE(back.ok) << back.message;
    EXPECT_EQ(back.weights.ВесИнтен, s.weights.ВесИнтен);
    EXPECT_TRUE(std::filesystem::exists(dir / std::filesystem::u8path("Временное изменение2.txt")));
    std::filesystem::remove_all(dir);
}

TEST(Trainer, TheSameSeedGivesTheSameWeightsOnOneCoreOrMany)
{
    const std::filesystem::path dir = freshFolder("sv_trainer_threads");
    std::vector<WeightSet> results;
    for (unsigned threads : {1u, 8u}) {
        setThreadCount(threads);
        SphereRun s(4, 0);
        TrainingRun run(s.set, s.weights, s.net, s.memory, s.environment(dir));
        ASSERT_TRUE(run.prepare(false));
        ASSERT_TRUE(run.run(30));
        ASSERT_TRUE(run.finish());
        results.push_back(s.weights);
    }
    setThreadCount(0);
    EXPECT_TRUE(results[0] == results[1]);
    std::filesystem::remove_all(dir);
}

TEST(Trainer, AcceptanceKeepsOnlyBetterStates)
{
    SphereRun s(4, 0);
    TrainingRun run(s.set, s.weights, s.net, s.memory, s.environment(freshFolder("sv_trainer_accept")));
    ASSERT_TRUE(run.prepare(false));
    const Energy e{1.0, 2.0, 3.0};
    ASSERT_TRUE(run.accept(e, 5));  // the first trial of a run is always accepted
    EXPECT_EQ(run.iteration(), 2);
    ASSERT_TRUE(run.accept(e, 5));  // no improvement
    EXPECT_EQ(run.iteration(), 2);
    ASSERT_TRUE(run.accept(Energy{1.0, 2.0, 3.5}, 5));  // worse
    EXPECT_EQ(run.iteration(), 2);
    ASSERT_TRUE(run.accept(Energy{1.0, 2.0, 2.5}, 8));  // better but settles three cycles later
    EXPECT_EQ(run.iteration(), 2);
    ASSERT_TRUE(run.accept(Energy{1.0, 2.0, 2.5}, 7));
    EXPECT_EQ(run.iteration(), 3);
}

TEST(Trainer, ChangeCycleAndTemperatureSchedule)
{
    EXPECT_FLOAT_EQ(lowerTemperature(6.0), 4.950378f);
    SphereRun s(4, 0);
    s.net.NetStepIntensity = {0.01, 0.01, 0.01};
    s.net.NetStepSteepness = 0.01;
    TrainingRun run(s.set, s.weights, s.net, s.memory, s.environment(freshFolder("sv_trainer_cycle")));
    ASSERT_TRUE(run.prepare(false));
    for (int k = 1; k < 48; ++k) {
        run.advanceCycle();
        EXPECT_EQ(run.changeGroup(), k % 16 + 1) << k;
        EXPECT_EQ(run.changeRing(), k / 16 + 1) << k;
    }
    run.advanceCycle();
    EXPECT_EQ(run.changeGroup(), 1);
    EXPECT_EQ(run.changeRing(), 1);
    // Without an initial-sum step the common azimuth weight takes its place; without ring-3 steps
    // the cycle has two rings.
    s.net.NetStepInitialSum = 0;
    s.net.NetStepIntensity[2] = s.net.NetStepEllipticity[2] = s.net.NetStepAzimuth[2] = 0;
    for (int k = 0; k < 14; ++k) run.advanceCycle();
    EXPECT_EQ(run.changeGroup(), 17);
    run.advanceCycle();
    EXPECT_EQ(run.changeGroup(), 1);
    EXPECT_EQ(run.changeRing(), 2);
    for (int k = 0; k < 17; ++k) run.advanceCycle();
    EXPECT_EQ(run.changeRing(), 1);
}

// The annealing schedule worked through: the temperature falls at accepted state 1001 only when
// the energy changed by less than 0.0011 of itself over the last 1000 states; a worse state is
// taken with 0.7·e^(−|ΔE|/T) once the last ten accepted states are more than eight minutes old;
// every improvement, however small, is a success of its kind, and the kind's gain is their sum.
TEST(Trainer, WorkedExampleOfTheSchedule)
{
    // Cooling. The weighted energy of result type 4 is smoothness + absolute error (kb = 0).
    const auto cooled = [](double first, double perState) {
        SphereRun s(4, 0);
        TrainingRun run(s.set, s.weights, s.net, s.memory, s.environment(freshFolder("sv_trainer_cooling")));
        EXPECT_TRUE(run.prepare(false));
        for (int k = 0; k < 1000; ++k) EXPECT_TRUE(run.accept(Energy{0.0, 0.0, first - perState * k}, 5));
        EXPECT_EQ(s.net.NetTemperature, 6.0f) << "no review before state 1001";
        EXPECT_TRUE(run.accept(Energy{0.0, 0.0, first - perState * 1000}, 5));
        EXPECT_EQ(run.iteration(), 1002);
        return s.net.NetTemperature;
    };
    // (E(1) − E(1001)) / E(1001) = 0.1 / 999.9 = 0.0001 < 0.0011: T = 6 / (6 ln 1.16 / 3 / 1.4 + 1).
    EXPECT_FLOAT_EQ(cooled(1000.0, 1e-4), 4.950378f);
    // (5000 − 3000) / 3000 = 0.67: the energy still falls fast and the temperature stays, as on
    // the sample project, whose first 1001 states go from 38556.5 to 24618.0 (a change of 0.566).
    EXPECT_EQ(cooled(5000.0, 2.0), 6.0f);

    // A worse state. The clock moves ten minutes at every reading, so the last batch of ten is
    // always older than eight minutes; the first state's small mean error lifts the ban.
    const std::filesystem::path folder = freshFolder("sv_trainer_worse");
    SphereRun s(4, 0);
    TrainingEnvironment env = s.environment(folder);
    env.clock = TrainingClock::fake(600.0);
    TrainingRun run(s.set, s.weights, s.net, s.memory, env);
    ASSERT_TRUE(run.prepare(false));
    ASSERT_TRUE(run.accept(Energy{0.0, 1.0, 3.0}, 5));
    ASSERT_TRUE(run.accept(Energy{0.0, 1.0, 2.5}, 5));
    EXPECT_EQ(run.acceptProbability(), 0.0) << "an improvement has no probability of its own";
    ASSERT_EQ(run.iteration(), 3);
    for (int tries = 0; run.iteration() == 3 && tries < 50; ++tries) {
        ASSERT_TRUE(run.accept(Energy{0.0, 1.0, 3.0}, 5));  // worse by 0.5
        EXPECT_NEAR(run.acceptProbability(), 0.7 * std::exp(-0.5 / 6.0), 1e-12);  // 0.6440
    }
    EXPECT_EQ(run.iteration(), 4) << "a worse state is taken now and then";
    ASSERT_TRUE(run.accept(Energy{0.0, 1.0, 6.5}, 5));  // worse by 3.5: never
    EXPECT_EQ(run.iteration(), 4);

    // Improvements of 1e-7, as a change of the initial sum gives (it enters only the first,
    // feedback-free output, which the relaxation replaces): each a success of kind 8, their gain
    // 3e-7, which the change log prints as 0.0000. An unchanged energy is no success.
    while (run.changeGroup() != 15) run.advanceCycle();
    for (int k = 1; k <= 3; ++k) ASSERT_TRUE(run.accept(Energy{0.0, 1.0, 3.0 - 1e-7 * k}, 5));
    ASSERT_TRUE(run.accept(Energy{0.0, 1.0, 3.0 - 3e-7}, 5));
    EXPECT_EQ(run.iteration(), 7);
    EXPECT_EQ(run.successCount(8, 1), 3);
    EXPECT_NEAR(run.kindEnergyGain(8), 3e-7, 1e-12);

    // The progress line of the worse state gives its probability.
    ASSERT_TRUE(run.finish());
    const Result<std::string> table = readFileBytes(folder / std::filesystem::u8path("Временное изменение.csv"), 1 << 20);
    ASSERT_TRUE(table);
    const std::size_t third = table->find(")Итерация=;3;");
    ASSERT_NE(third, std::string::npos);
    EXPECT_NE(table->find(";Вероятность ухудшения=;0.64;", third), std::string::npos) << *table;
}

TEST(Trainer, StopAndRefusals)
{
    SphereRun s(4, 0);
    TrainingRun run(s.set, s.weights, s.net, s.memory, s.environment(freshFolder("sv_trainer_stop")));
    ASSERT_TRUE(run.prepare(false));
    EXPECT_TRUE(run.running());
    run.requestStop();
    EXPECT_FALSE(run.running());
    ASSERT_TRUE(run.run());
    EXPECT_EQ(s.net.NetTemperature, 0.05f);

    SphereRun empty(4, 0);
    for (float& v : empty.set.objects[0].planes.values) v = 0.0f;
    TrainingRun none(empty.set, empty.weights, empty.net, empty.memory, empty.environment(freshFolder("sv_trainer_none")));
    const Result<void> r = none.prepare(false);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("нет ни одной точки"), std::string::npos);

    // A result type no table knows (a hand-edited project) trains nothing.
    SphereRun unknown(4, 0);
    unknown.net.NetResultType = 12;
    TrainingRun twelve(unknown.set, unknown.weights, unknown.net, unknown.memory, unknown.environment(freshFolder("sv_trainer_12")));
    const Result<void> u = twelve.prepare(false);
    ASSERT_FALSE(u);
    EXPECT_NE(u.error().find("Неизвестный тип результата нейросети = 12"), std::string::npos);
}

// A run that starts at the floor temperature makes no iteration; its figures (and those of the
// weights file it writes) are those of the weights it keeps, judged as an iteration judges a
// state: a new run's reads as the first state of a run at 6.0, a continued run's as its trained
// weights, never the zero energy a run starts from.
TEST(Trainer, ARunWithoutIterationReportsItsWeights)
{
    const auto weightsText = [](const std::filesystem::path& dir) {
        const Result<std::string> t = readFileBytes(dir / std::filesystem::u8path("Весовые коэффициенты.txt"), 1 << 20);
        EXPECT_TRUE(t);
        return t ? *t : std::string();
    };
    // The first state of a run at 6.0: the start weights judged.
    SphereRun warm(2, 2);
    TrainingRun first(warm.set, warm.weights, warm.net, warm.memory, warm.environment(freshFolder("sv_trainer_warm")));
    ASSERT_TRUE(first.prepare(false));
    ASSERT_TRUE(first.iterate());
    const Energy start = first.acceptedEnergy();
    const float startError = warm.memory.NetMeanRelativeError;
    ASSERT_GT(start.absoluteError, 0.0);
    ASSERT_GT(startError, 0.5f);  // zero weights miss by about the whole target

    // A run at the floor on `s`, writing into `dir`: the energy it keeps.
    const auto atFloor = [](SphereRun& s, bool loaded, const std::filesystem::path& dir) {
        s.net.NetTemperature = 0.05f;
        TrainingRun run(s.set, s.weights, s.net, s.memory, s.environment(dir));
        EXPECT_TRUE(run.prepare(loaded));
        EXPECT_FALSE(run.running());
        EXPECT_TRUE(run.run());
        EXPECT_TRUE(run.finish());
        EXPECT_EQ(s.net.NetIteration, 1);
        return run.acceptedEnergy();
    };
    SphereRun cold(2, 2);
    const std::filesystem::path dir = freshFolder("sv_trainer_cold");
    const Energy judged = atFloor(cold, false, dir);
    EXPECT_EQ(judged.absoluteError, start.absoluteError);
    EXPECT_EQ(judged.relativeError, start.relativeError);
    EXPECT_EQ(judged.smoothness, start.smoothness);
    EXPECT_EQ(cold.memory.NetMeanRelativeError, startError);
    const std::string text = weightsText(dir);
    EXPECT_NE(text.find("Средняя относительная ошибка решения = " + formatFixedPattern(startError * 100.0f, 3, '.') + "%"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Итоговое значение функции энергии = 0.000"), std::string::npos) << text;
    EXPECT_EQ(text.find("Сошлось за 0 "), std::string::npos) << text;

    // Continued at the floor with the trained weights: their error, not the zero weights' one.
    ASSERT_TRUE(first.run(40));
    ASSERT_TRUE(first.finish());
    const float trainedError = warm.memory.NetMeanRelativeError;
    ASSERT_LT(trainedError, startError);
    const std::filesystem::path again = freshFolder("sv_trainer_again");
    EXPECT_GT(atFloor(warm, true, again).absoluteError, 0.0);
    EXPECT_NEAR(warm.memory.NetMeanRelativeError, trainedError, 0.01f * trainedError);
    EXPECT_EQ(weightsText(again).find("Итоговое значение функции энергии = 0.000"), std::string::npos);
}

// The set clock reads its start until the first iteration ends, however often it is read, and
// moves on by its step at the end of each; minute stamps count the minutes between two moments
// across a month's and a year's end (stamps built from the calendar fields with 44640 minutes a
// month would jump there).
TEST(Trainer, TheSetClockAndItsMinuteStamps)
{
    TrainingClock c = TrainingClock::set(CalendarTime{59, 59, 23, 31, 12, 2023}, 1.0, 3600.0);
    for (int reading = 0; reading < 5; ++reading) {
        const CalendarTime first = c.local();
        EXPECT_EQ(first.year, 2023);
        EXPECT_EQ(first.second, 59);
        EXPECT_EQ(c.monotonicSeconds(), 3600.0);
    }
    c.iterationDone();
    EXPECT_EQ(c.monotonicSeconds(), 3601.0);
    const CalendarTime next = c.local();
    EXPECT_EQ(next.year, 2024);
    EXPECT_EQ(next.month, 1);
    EXPECT_EQ(next.day, 1);
    EXPECT_EQ(next.second, 0);
    // Fifty iterations of 0.02 seconds make a second, though no double holds 0.02.
    TrainingClock paced = TrainingClock::set(CalendarTime{0, 1, 12, 1, 6, 2024}, 0.02);
    for (int k = 1; k <= 250; ++k) {
        paced.iterationDone();
        EXPECT_EQ(paced.local().second, k / 50) << k;
    }
    // A copy is the same clock: what a run is told, the copy reads.
    TrainingClock copy = paced;
    paced.iterationDone();
    EXPECT_NEAR(copy.monotonicSeconds(), 5.02, 1e-9);
    const struct {
        CalendarTime before, after;
    } ends[] = {
        {{0, 59, 23, 31, 12, 2023}, {0, 0, 0, 1, 1, 2024}},
        {{0, 59, 23, 29, 2, 2024}, {0, 0, 0, 1, 3, 2024}},
        {{0, 59, 23, 28, 2, 2023}, {0, 0, 0, 1, 3, 2023}},
        {{0, 59, 23, 30, 4, 2024}, {0, 0, 0, 1, 5, 2024}},
        {{0, 9, 12, 1, 6, 2024}, {59, 10, 12, 1, 6, 2024}},
    };
    for (const auto& e : ends) EXPECT_EQ(minuteStamp(e.after) - minuteStamp(e.before), 1) << e.before.month;

    const struct {
        const char* text;
        bool valid;
        CalendarTime t;
    } texts[] = {
        {"2024-06-01T12:01", true, {0, 1, 12, 1, 6, 2024}},
        {"2024-02-29 23:59:58", true, {58, 59, 23, 29, 2, 2024}},
        {"2023-02-29T00:00", false, {}},
        {"2024-13-01T00:00", false, {}},
        {"2024-06-01T24:00", false, {}},
        {"2024-06-01T12:01:60", false, {}},
        {"2024-6-1T12:01", false, {}},
        {"12:01", false, {}},
        {"2024-06-01T12:01:0x", false, {}},
    };
    for (const auto& t : texts) {
        const std::optional<CalendarTime> r = parseCalendarTime(t.text);
        ASSERT_EQ(r.has_value(), t.valid) << t.text;
        if (r) { EXPECT_EQ(minuteStamp(*r) * 60 + r->second, minuteStamp(t.t) * 60 + t.t.second) << t.text; }
    }
}

// A worse state is allowed only once the last batch of ten accepted states is more than eight
// minutes old by the calendar clock: how long ago the machine started (the monotonic clock) has no
// part in it. Before a run's first batch any worse state may be taken.
TEST(Trainer, TheWorseStateTestReadsTheCalendarClock)
{
    for (const double boot : {60.0, 86400.0}) {
        SCOPED_TRACE(boot);
        // Worse trials right after the start: taken now and then.
        SphereRun early(4, 0);
        TrainingEnvironment env = early.environment(freshFolder("sv_trainer_early"));
        env.clock = TrainingClock::set(CalendarTime{0, 1, 12, 1, 6, 2024}, 1.0, boot);
        TrainingRun first(early.set, early.weights, early.net, early.memory, env);
        ASSERT_TRUE(first.prepare(false));
        ASSERT_TRUE(first.accept(Energy{0.0, 1.0, 3.0}, 5));
        ASSERT_TRUE(first.accept(Energy{0.0, 1.0, 2.5}, 5));
        for (int tries = 0; first.iteration() == 3 && tries < 50; ++tries) ASSERT_TRUE(first.accept(Energy{0.0, 1.0, 3.0}, 5));
        EXPECT_EQ(first.iteration(), 4);

        // Right after a batch: none within eight minutes, whatever the probability; then again.
        SphereRun late(4, 0);
        env = late.environment(freshFolder("sv_trainer_late"));
        env.clock = TrainingClock::set(CalendarTime{0, 1, 12, 1, 6, 2024}, 1.0, boot);
        TrainingRun run(late.set, late.weights, late.net, late.memory, env);
        ASSERT_TRUE(run.prepare(false));
        // Each acceptance step here stands for an iteration: the clock moves a second after it.
        const TrainingClock clock = env.clock;
        for (int k = 0; k < 10; ++k) ASSERT_TRUE(run.accept(Energy{0.0, 1.0, 3.0 - 0.01 * k}, 5));
        ASSERT_EQ(late.memory.NetProgressBatchMinute, minuteStamp(CalendarTime{0, 1, 12, 1, 6, 2024}));
        int taken = 0;
        for (int tries = 0; tries < 400; ++tries) {  // 400 iterations: less than seven minutes
            const long before = run.iteration();
            ASSERT_TRUE(run.accept(Energy{0.0, 1.0, 3.0}, 5));
            clock.iterationDone();
            taken += run.iteration() != before;
        }
        EXPECT_EQ(taken, 0);
        EXPECT_GT(run.acceptProbability(), 0.5);
        for (int tries = 0; taken == 0 && tries < 400; ++tries) {
            const long before = run.iteration();
            ASSERT_TRUE(run.accept(Energy{0.0, 1.0, 3.0}, 5));
            clock.iterationDone();
            taken += run.iteration() != before;
        }
        EXPECT_EQ(taken, 1) << "more than eight minutes after the batch";
    }
}

// A new run forgets the progress batch of the run before it (the same window's last run), so that it
// takes worse states as a run in a fresh program does; a continued run keeps it.
TEST(Trainer, ANewRunForgetsTheLastRunsBatchAndAContinuedOneKeepsIt)
{
    const long long batch = minuteStamp(CalendarTime{0, 0, 12, 1, 6, 2024});
    for (const bool continued : {false, true}) {
        SCOPED_TRACE(continued);
        SphereRun s(4, 0);
        TrainingEnvironment env = s.environment(freshFolder("sv_trainer_second_run"));
        env.clock = TrainingClock::set(CalendarTime{0, 1, 12, 1, 6, 2024}, 1.0);
        s.memory.NetProgressBatchMinute = batch;
        s.memory.NetContinueTraining = continued;
        s.memory.NetRelaxationLimit = defaultRelaxationLimit(s.net.NetResultType);
        TrainingRun run(s.set, s.weights, s.net, s.memory, env);
        ASSERT_TRUE(run.prepare(continued));
        EXPECT_EQ(s.memory.NetProgressBatchMinute, continued ? batch : 0);
        // A worse trial a minute after that batch: a new run may take it, a continued one may not.
        ASSERT_TRUE(run.accept(Energy{0.0, 1.0, 3.0}, 5));
        ASSERT_TRUE(run.accept(Energy{0.0, 1.0, 2.5}, 5));
        int taken = 0;
        for (int tries = 0; taken == 0 && tries < 50; ++tries) {
            const long before = run.iteration();
            ASSERT_TRUE(run.accept(Energy{0.0, 1.0, 3.0}, 5));
            taken += run.iteration() != before;
        }
        if (continued)
            EXPECT_EQ(taken, 0);
        else
            EXPECT_GT(taken, 0);
    }
}

// A set clock keeps the run's pace: it moves with the iterations, accepted or not, and not with
// how often the run reads it. Its first reading is the start itself, and a run that starts a
// minute before a ten-minute mark makes its periodic save at the iteration its pace reaches the
// mark, whatever records it writes on the way.
TEST(Trainer, TheSetClockKeepsTheRunsPace)
{
    for (const double pace : {1.0, 0.5}) {
        SCOPED_TRACE(pace);
        const std::filesystem::path dir = freshFolder("sv_trainer_pace");
        SphereRun s(2, 2);
        TrainingEnvironment env = s.environment(dir);
        env.clock = TrainingClock::set(CalendarTime{0, 9, 12, 1, 6, 2024}, pace);
        TrainingRun run(s.set, s.weights, s.net, s.memory, env);
        ASSERT_TRUE(run.prepare(false));
        const auto saved = [&] { return std::filesystem::exists(dir / std::filesystem::u8path("Временное изменение2.txt")); };
        const long mark = std::lround(60.0 / pace) + 1;  // the iteration that starts at 12:10:00
        for (long k = 1; k < mark; ++k) {
            ASSERT_TRUE(run.iterate());
            ASSERT_FALSE(saved()) << "after iteration " << k;
        }
        ASSERT_TRUE(run.iterate());
        EXPECT_TRUE(saved());
        EXPECT_EQ(run.trials(), mark);
        ASSERT_TRUE(run.finish());
        const Result<std::string> table = readFileBytes(dir / std::filesystem::u8path("Временное изменение.csv"), 1 << 20);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->rfind("12:09:00;", 0), 0u) << table->substr(0, 40);
    }
}

// A run whose steps move nothing (every step 0, or too small to move a weight) accepts its first
// state and then none, as better or, whatever the clock, as worse: a limit of trials in a row that
// leave the weighted energy as it was ends it as «Отмена» does, at the floor temperature, with the
// files of the state it keeps.
TEST(Trainer, ARunWhoseStepsMoveNothingStopsAtItsLimit)
{
    for (const double step : {0.0, 1e-30}) {
        SCOPED_TRACE(step);
        const std::filesystem::path dir = freshFolder("sv_trainer_stalled");
        SphereRun s(2, 2);
        s.net.NetStepIntensity = s.net.NetStepEllipticity = s.net.NetStepAzimuth = s.net.NetStepFeedback = {step, step, step};
        s.net.NetStepBias = s.net.NetStepInitialSum = s.net.NetStepAzimuthCommon = s.net.NetStepSteepness = step;
        TrainingRun run(s.set, s.weights, s.net, s.memory, s.environment(dir));
        ASSERT_TRUE(run.prepare(false));
        ASSERT_TRUE(run.run(0, 40));
        EXPECT_TRUE(run.stalled());
        EXPECT_EQ(run.iteration(), 2);
        EXPECT_EQ(run.trials(), 41);  // the start state, then forty trials rejected
        EXPECT_EQ(s.net.NetTemperature, 0.05f);
        ASSERT_TRUE(run.finish());
        EXPECT_TRUE(std::filesystem::exists(dir / std::filesystem::u8path("Весовые коэффициенты.txt")));
    }
}

// The limit counts only trials that change nothing: a run that learns, rejecting many trials in a
// row now and then (some of them of weights that change nothing, their steps 0 or their kind unused
// by the result type), runs under a limit below its longest rejection exactly as without one.
TEST(Trainer, TheNoChangeLimitLeavesALearningRunAlone)
{
    const struct {
        int type, kind;
    } runs[] = {{2, 2}, {4, 0}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.type);
        long longestRejection = 0;
        std::vector<long> trials;
        std::vector<double> energies;
        for (const long limit : {0L, 3L}) {
            SphereRun s(r.type, r.kind);
            TrainingRun run(s.set, s.weights, s.net, s.memory, s.environment(freshFolder("sv_trainer_learning")));
            ASSERT_TRUE(run.prepare(false));
            if (limit == 0) {
                // Step by step, to see the trials it rejects in a row.
                long inARow = 0;
                while (run.iteration() < 61) {
                    const long before = run.iteration();
                    ASSERT_TRUE(run.iterate());
                    inARow = run.iteration() == before ? inARow + 1 : 0;
                    longestRejection = std::max(longestRejection, inARow);
                }
            } else {
                ASSERT_TRUE(run.run(60, limit));
                EXPECT_FALSE(run.stalled());
            }
            EXPECT_EQ(run.iteration(), 61);
            EXPECT_EQ(s.net.NetTemperature, 6.0f);
            trials.push_back(run.trials());
            energies.push_back(run.weightedEnergy(run.acceptedEnergy()));
        }
        EXPECT_GT(longestRejection, 3) << "the run should reject more trials in a row than the limit";
        EXPECT_EQ(trials[0], trials[1]);
        EXPECT_EQ(energies[0], energies[1]);
    }
}

// Whatever ends a run, the planes it leaves, which the result tables and pictures read, hold the
// outputs of the state it keeps, not those of a trial it rejected after it.
TEST(Trainer, TheOutputsLeftAreThoseOfTheKeptState)
{
    SphereRun s(2, 2);
    TrainingRun run(s.set, s.weights, s.net, s.memory, s.environment(freshFolder("sv_trainer_kept")));
    ASSERT_TRUE(run.prepare(false));
    const MaskedPixels masked = maskedPixels(s.set);
    const auto outputs = [&] {
        std::vector<float> v;
        for (const MaskedPixel& m : masked) v.push_back(s.set.objects[static_cast<std::size_t>(m.object - 1)].planes.at(m.x, m.y, 20));
        return v;
    };
    std::vector<float> kept;
    long rejectedSince = 0;
    const auto rejectedStands = [&] { return run.iteration() >= 4 && rejectedSince > 0 && outputs() != kept; };
    for (int k = 0; k < 300 && !rejectedStands(); ++k) {
        const long before = run.iteration();
        ASSERT_TRUE(run.iterate());
        if (run.iteration() != before) {
            kept = outputs();
            rejectedSince = 0;
        } else {
            ++rejectedSince;
        }
    }
    ASSERT_TRUE(rejectedStands()) << "the planes hold the last, rejected trial";
    EXPECT_GE(run.trials(), run.iteration() - 1 + rejectedSince);
    ASSERT_TRUE(run.finish());
    EXPECT_EQ(outputs(), kept);
}

TEST(Trainer, ProjectRereadSteersTheRun)
{
    NetworkSettings net;
    float start = 6.0f;
    const std::string text =
        "ШагИнтен(1) = 0,003 : ШагИнтен(2) = -0.004 : ШагИнтен(3) = 0.005\r\n"
        "ШагСм = -0.01\r\n"
        "Коэфa = -2\r\n"
        "ШагОС() = 5 'no ring: skipped\r\n"
        "МетодИзмененияВесов(3) = 5\r\n"
        "C:\\Останкино\\Stop.\\sphere_0_pol.bmp\r\n"
        "Температура = 4.5 'Ост. анкино\r\n";
    AnnealingReread r = rereadAnnealingSettings(text, net, start, false, true);
    EXPECT_FALSE(r.stop);  // a stop word inside a frame path does not stop
    EXPECT_FLOAT_EQ(float(net.NetStepIntensity[0]), 0.003f);
    EXPECT_FLOAT_EQ(float(net.NetStepIntensity[1]), 0.004f);
    EXPECT_FLOAT_EQ(float(net.NetStepIntensity[2]), 0.005f);
    EXPECT_FLOAT_EQ(float(net.NetStepBias), 0.01f);
    EXPECT_EQ(net.NetSmoothnessFactor, -2.0f);
    EXPECT_EQ(net.МетодИзмененияВесов[2], 5);
    EXPECT_EQ(net.NetTemperature, 4.5f);
    EXPECT_EQ(start, 4.5f);
    // After the first lowering only a clearly lower temperature restarts the schedule.
    net.NetCoolingStarted = true;
    net.NetTemperature = 3.0f;
    rereadAnnealingSettings("Температура = 4.495", net, start, false, true);
    EXPECT_EQ(net.NetTemperature, 3.0f);
    rereadAnnealingSettings("Температура = 4.48", net, start, false, true);
    EXPECT_EQ(net.NetTemperature, 4.48f);
    EXPECT_FALSE(net.NetCoolingStarted);
    // A stop word stops a running training wherever it stands in a line, and only then.
    for (const char* line : {"Остановить", "Температура = 4.5 Stop.", "Температура = 4.5 'стоп.", "ШагСм = 0.01 'Стоп. Остановить",
                             "  Коэфa = 1 : stop.", "Рано или поздно Остановить"}) {
        NetworkSettings other;
        float t = 6.0f;
        EXPECT_TRUE(rereadAnnealingSettings(line, other, t, false, true).stop) << line;
        EXPECT_FALSE(rereadAnnealingSettings(line, other, t, false, false).stop) << line;
    }
    // While the run holds the inertia suspended, the feedback's coefficient is not taken; the four
    // others are.
    for (const bool suspended : {false, true}) {
        NetworkSettings other;
        other.NetInertiaFeedback = other.NetInertiaIntensity = other.NetInertiaAzimuthY = 0.0f;
        float t = 6.0f;
        rereadAnnealingSettings("КоэфИнерцииИнтен = 0.3\r\nКоэфИнерцииАзимПоY = 0.4\r\nКоэфИнерцииОС = 0.5\r\n", other, t,
                                suspended, true);
        EXPECT_EQ(other.NetInertiaIntensity, 0.3f);
        EXPECT_EQ(other.NetInertiaAzimuthY, 0.4f);
        EXPECT_EQ(other.NetInertiaFeedback, suspended ? 0.0f : 0.5f);
    }
    EXPECT_FALSE(rereadAnnealingSettings("STOP. СТОП. останов Stop", net, start, false, true).stop);
    EXPECT_TRUE(rereadAnnealingSettings("Температура = 0", net, start, false, true).temperatureInvalid);

    // A value too large for the single precision it passes through is refused as the project's
    // reader refuses one (error 6): nothing of the file is taken, the line is quoted.
    const std::string forty(40, '0');
    for (const std::string& line : std::vector<std::string>{"Температура = 1" + forty, "ШагИнтен(1) = 0.003 :ШагИнтен(2) = 1" + forty,
                                   "КоэфИнерцииОС = -1" + forty + " 'то же", "ШагПоказателяКрутизны = 1E+39",
                                   "МетодИзмененияВесов(2) = 40000", "ШагСм = 4" + std::string(400, '9')}) {
        NetworkSettings other;
        float t = 6.0f;
        const AnnealingReread r = rereadAnnealingSettings("ШагОС(1) = 0.5\r\n" + line + "\r\nОстановить\r\n", other, t, false, true);
        EXPECT_EQ(r.faultNumber, 6) << line;
        EXPECT_NE(r.faultDescription.find(line), std::string::npos) << r.faultDescription;
        EXPECT_FALSE(r.stop) << line;
        EXPECT_EQ(other.NetStepFeedback[0], NetworkSettings{}.NetStepFeedback[0]) << line;
        EXPECT_EQ(other.NetTemperature, 6.0f);
        EXPECT_EQ(t, 6.0f);
    }
    // The largest single is still a number.
    NetworkSettings largest;
    EXPECT_EQ(rereadAnnealingSettings("Коэфa = 3.4e38", largest, start, false, true).faultNumber, 0);
    EXPECT_EQ(largest.NetSmoothnessFactor, 3.4e38f);
}

// The annealing values that have no field in the network window.
struct FileOnlyValues {
    std::array<std::int16_t, 4> methods;
    float ka, kb, kc, inertiaEllipticity;
    double steepnessStep;
    bool operator==(const FileOnlyValues&) const = default;
};
std::ostream& operator<<(std::ostream& o, const FileOnlyValues& v)
{
    return o << "methods " << v.methods[0] << v.methods[1] << v.methods[2] << v.methods[3] << " ka " << v.ka << " kb " << v.kb
             << " kc " << v.kc << " inertia " << v.inertiaEllipticity << " steepness step " << v.steepnessStep;
}

// A run starts from its own values: a new run's change methods and energy factors, and the steps
// and the temperature its window showed (typed there, say), which the project file need not hold.
// Every ten-minute re-read takes the file's values that have no field in the window (change
// methods, energy factors, inertia, steepness step), also where they say what they said at the
// start and after the run changed them itself; a line the file lacks leaves its value as it is. A
// step or the temperature follows the file only once its line is edited.
TEST(Trainer, ARereadTakesTheFilesFactorsAndMethodsAndOnlyEditedSteps)
{
    const std::filesystem::path dir = freshFolder("sv_trainer_reread_edits");
    const std::filesystem::path project = dir / "p.txp";
    const std::string block = "ШагИнтен(1) = 0.004 :ШагИнтен(2) = 0.004 :ШагИнтен(3) = 0\r\n"
                              "ШагСм = 0.05\r\nМетодИзмененияВесов(2) = 3\r\nТемпература = 6.0\r\n"
                              "Коэфa = 0.5\r\nКоэфb = 1.0\r\nКоэфc = 2.0\r\n"
                              "КоэфИнерцииЭллип = 0.3\r\nШагПоказателяКрутизны = 0.001\r\n";
    ASSERT_TRUE(writeFileAtomically(project, block));
    SphereRun s(3, 0);
    s.net.NetTemperature = 5.0f;  // typed in the window: not the file's
    s.net.NetStepBias = 0.02;
    s.net.NetStepIntensity = {0.003, 0.003, 0.0};
    s.net.NetInertiaEllipticity = 0.1f;
    s.net.NetStepSteepness = 0.0;
    TrainingEnvironment env = s.environment(dir);
    env.projectPath = project;
    env.clock = TrainingClock::fake(60.0);  // a minute an iteration: iterations 1, 11, 21, … re-read
    TrainingRun run(s.set, s.weights, s.net, s.memory, env);
    ASSERT_TRUE(run.prepare(false));
    // A new run of a direction type, until its first re-read.
    ASSERT_EQ(s.net.NetRelativeErrorFactor, 0.0f);
    ASSERT_EQ(s.net.NetAbsoluteErrorFactor, 1.0f);
    ASSERT_EQ(s.net.МетодИзмененияВесов, (std::array<std::int16_t, 4>{1, 1, 1, 1}));
    const auto iterate = [&](int n) {
        for (int k = 0; k < n; ++k) ASSERT_TRUE(run.iterate());
    };
    const auto taken = [&] {
        return FileOnlyValues{s.net.МетодИзмененияВесов, s.net.NetSmoothnessFactor, s.net.NetRelativeErrorFactor,
                     s.net.NetAbsoluteErrorFactor, s.net.NetInertiaEllipticity, s.net.NetStepSteepness};
    };
    const FileOnlyValues fromFile{{1, 3, 1, 1}, 0.5f, 1.0f, 2.0f, 0.3f, static_cast<double>(0.001f)};
    const auto typedStay = [&] {
        EXPECT_EQ(s.net.NetTemperature, 5.0f);
        EXPECT_EQ(s.memory.NetStartTemperature, 5.0f);
        EXPECT_EQ(s.net.NetStepBias, 0.02);
        EXPECT_EQ(s.net.NetStepIntensity[0], 0.003);
    };
    // The first iteration (minute 0) re-reads the file as it was written.
    iterate(1);
    EXPECT_EQ(taken(), fromFile);
    typedStay();
    // The run's own switches (the change methods' every 300 states, the inertia's) and anything
    // else that moved them meanwhile give way to the file again at the next re-read, whose lines
    // still say what they said.
    s.net.МетодИзмененияВесов = {1, 1, 1, 1};
    s.net.NetAbsoluteErrorFactor = 7.0f;
    s.net.NetInertiaEllipticity = 0.2f;
    iterate(9);
    EXPECT_EQ(s.net.NetAbsoluteErrorFactor, 7.0f);  // no re-read yet
    iterate(1);
    EXPECT_EQ(taken(), fromFile);
    typedStay();

    // Edited lines are taken at the next re-read; steps not edited stay as typed; a factor whose
    // line is gone keeps its value.
    std::string edited = block;
    const auto edit = [&](const std::string& was, const std::string& now) {
        const std::size_t at = edited.find(was);
        ASSERT_NE(at, std::string::npos) << was;
        edited.replace(at, was.size(), now);
    };
    edit("ШагСм = 0.05", "ШагСм = 0.07");
    edit("ШагИнтен(2) = 0.004", "ШагИнтен(2) = 0.006");
    edit("Коэфc = 2.0\r\n", "");
    edit("Коэфa = 0.5", "Коэфa = 2.0");
    ASSERT_TRUE(writeFileAtomically(project, edited));
    s.net.NetAbsoluteErrorFactor = 3.0f;
    iterate(10);
    EXPECT_FLOAT_EQ(static_cast<float>(s.net.NetStepBias), 0.07f);
    EXPECT_FLOAT_EQ(static_cast<float>(s.net.NetStepIntensity[1]), 0.006f);
    EXPECT_EQ(s.net.NetStepIntensity[0], 0.003);
    EXPECT_EQ(s.net.NetSmoothnessFactor, 2.0f);
    EXPECT_EQ(s.net.NetAbsoluteErrorFactor, 3.0f);
    EXPECT_EQ(s.net.NetRelativeErrorFactor, 1.0f);
    EXPECT_EQ(s.net.NetTemperature, 5.0f);

    // A temperature edited in the file restarts the schedule from it.
    edit("Температура = 6.0", "Температура = 4.0");
    ASSERT_TRUE(writeFileAtomically(project, edited));
    iterate(10);
    EXPECT_EQ(s.net.NetTemperature, 4.0f);
    EXPECT_EQ(s.memory.NetStartTemperature, 4.0f);
    ASSERT_TRUE(run.finish());
}

// A re-read follows what was edited in the file, and only that: a temperature of 0 the file held all
// along changes nothing (an edit to it still sends the run to the stop value), and an edit made
// between a run and its continuation counts as one made during the run.
TEST(Trainer, ARereadFollowsEditsBetweenRunsAndNotAZeroTemperatureLeftAsItWas)
{
    const std::filesystem::path dir = freshFolder("sv_trainer_reread_kept");
    const std::filesystem::path project = dir / "p.txp";
    std::string text = "ШагСм = 0.05\r\nТемпература = 0\r\n";
    const auto edit = [&](const std::string& was, const std::string& now) {
        const std::size_t at = text.find(was);
        ASSERT_NE(at, std::string::npos) << was;
        text.replace(at, was.size(), now);
        ASSERT_TRUE(writeFileAtomically(project, text));
    };
    ASSERT_TRUE(writeFileAtomically(project, text));
    SphereRun s(3, 0);
    s.net.NetTemperature = 5.0f;  // the window's: the file's 0 is not taken at the load
    s.net.NetStepBias = 0.02;
    const auto runFor = [&](bool keepWeights, int iterations) {
        TrainingEnvironment env = s.environment(dir);
        env.projectPath = project;
        env.clock = TrainingClock::fake(60.0);  // a minute an iteration: a re-read every ten
        TrainingRun run(s.set, s.weights, s.net, s.memory, env);
        ASSERT_TRUE(run.prepare(keepWeights));
        for (int k = 0; k < iterations; ++k) ASSERT_TRUE(run.iterate());
        ASSERT_TRUE(run.finish());
    };
    runFor(false, 12);  // two re-reads of the file as it was
    EXPECT_EQ(s.net.NetTemperature, 5.0f);
    EXPECT_EQ(s.net.NetStepBias, 0.02);

    // Edited while no run goes, then the run continued: the edit is taken, the rest is not.
    edit("ШагСм = 0.05", "ШагСм = 0.07");
    ASSERT_TRUE(s.memory.NetContinueTraining);
    runFor(true, 2);
    EXPECT_FLOAT_EQ(static_cast<float>(s.net.NetStepBias), 0.07f);
    EXPECT_EQ(s.net.NetTemperature, 5.0f);

    // A temperature edited to a number, then to 0 again, between continued runs.
    edit("Температура = 0", "Температура = 3.0");
    runFor(true, 2);
    EXPECT_EQ(s.net.NetTemperature, 3.0f);
    edit("Температура = 3.0", "Температура = 0");
    runFor(true, 2);
    EXPECT_EQ(s.net.NetTemperature, 0.05f);
}

// A line deleted after it was edited is no edit: the value its edit set stays, in the run that saw
// the edit and in a run continued after it (neither goes back to what the run started from, the
// window's typed value or the file's first). A temperature edited down and then deleted is not
// raised again.
TEST(Trainer, ALineDeletedAfterItsEditLeavesTheValueItSet)
{
    const std::string block = "ШагИнтен(1) = 0.004 :ШагИнтен(2) = 0.004 :ШагИнтен(3) = 0\r\n"
                              "ШагСм = 0.010 'шаг для параметра Смещение\r\nТемпература = 6.0\r\n"
                              "МетодИзмененияВесов(2) = 1\r\nКоэфc = 1.0\r\n";
    const struct {
        const char* name;
        std::string line, edited;
        std::function<double(const NetworkSettings&)> value;
        double typed, set;
    } cases[] = {
        {"bias step", "ШагСм = 0.010 'шаг для параметра Смещение\r\n", "ШагСм = 0.050\r\n",
         [](const NetworkSettings& n) { return n.NetStepBias; }, 0.02, static_cast<double>(0.05f)},
        {"ring step", "ШагИнтен(1) = 0.004 :ШагИнтен(2) = 0.004 :ШагИнтен(3) = 0\r\n",
         "ШагИнтен(1) = 0.008 :ШагИнтен(2) = 0.004 :ШагИнтен(3) = 0\r\n",
         [](const NetworkSettings& n) { return n.NetStepIntensity[0]; }, 0.003, static_cast<double>(0.008f)},
        {"temperature", "Температура = 6.0\r\n", "Температура = 4.0\r\n",
         [](const NetworkSettings& n) { return static_cast<double>(n.NetTemperature); }, 5.0, 4.0},
        {"change method", "МетодИзмененияВесов(2) = 1\r\n", "МетодИзмененияВесов(2) = 3\r\n",
         [](const NetworkSettings& n) { return static_cast<double>(n.МетодИзмененияВесов[1]); }, 1.0, 3.0},
        {"energy factor", "Коэфc = 1.0\r\n", "Коэфc = 2.0\r\n",
         [](const NetworkSettings& n) { return static_cast<double>(n.NetAbsoluteErrorFactor); }, 1.0, 2.0},
    };
    for (const auto& c : cases)
        for (const bool deletedBetweenRuns : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (deletedBetweenRuns ? ", deleted before a continued run" : ", deleted in the run"));
            const std::filesystem::path dir = freshFolder("sv_trainer_reread_deleted");
            const std::filesystem::path project = dir / "p.txp";
            std::string text = block;
            const auto replace = [&](const std::string& was, const std::string& now) {
                const std::size_t at = text.find(was);
                ASSERT_NE(at, std::string::npos) << was;
                text.replace(at, was.size(), now);
                ASSERT_TRUE(writeFileAtomically(project, text));
            };
            ASSERT_TRUE(writeFileAtomically(project, text));
            SphereRun s(3, 0);
            // Typed in the window at the start, not the file's.
            s.net.NetTemperature = 5.0f;
            s.net.NetStepBias = 0.02;
            s.net.NetStepIntensity = {0.003, 0.003, 0.0};
            const auto runFor = [&](bool continued, const std::function<void(int)>& atIteration, int iterations) {
                TrainingEnvironment env = s.environment(dir);
                env.projectPath = project;
                env.clock = TrainingClock::fake(60.0);  // a minute an iteration: iterations 1, 11, 21 re-read
                TrainingRun run(s.set, s.weights, s.net, s.memory, env);
                ASSERT_TRUE(run.prepare(continued));
                for (int k = 0; k < iterations; ++k) {
                    atIteration(k);
                    ASSERT_TRUE(run.iterate());
                }
                ASSERT_TRUE(run.finish());
            };
            const auto atFirst = [&](int k) {
                if (k == 1) {
                    EXPECT_EQ(c.value(s.net), c.typed) << "the first re-read, of the file as the run found it";
                    replace(c.line, c.edited);
                }
                if (k == 11) {
                    EXPECT_EQ(c.value(s.net), c.set) << "the edit is taken at the next mark";
                    if (!deletedBetweenRuns) replace(c.edited, "");
                }
            };
            runFor(false, atFirst, deletedBetweenRuns ? 12 : 22);
            EXPECT_EQ(c.value(s.net), c.set);
            if (!deletedBetweenRuns) continue;
            replace(c.edited, "");
            ASSERT_TRUE(s.memory.NetContinueTraining);
            runFor(true, [](int) {}, 12);
            EXPECT_EQ(c.value(s.net), c.set) << "a continued run's re-reads";
        }
}

// A new run's change methods and energy factors, as a project written at its start holds them, are
// those the run's preparation leaves.
TEST(Trainer, ANewRunStartsWithTheFactorsItsProjectIsWrittenWith)
{
    const struct {
        int type;
        bool keepWeights;
        float kb;
    } cases[] = {{1, false, 1.0f}, {2, false, 1.0f}, {2, true, 0.0f}, {3, false, 0.0f}, {5, false, 0.0f}, {7, false, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.keepWeights ? " kept weights" : " zero start"));
        SphereRun s(c.type, 0);
        s.net.МетодИзмененияВесов = {2, 3, 2, 3};
        s.net.NetSmoothnessFactor = 4.0f, s.net.NetRelativeErrorFactor = 5.0f, s.net.NetAbsoluteErrorFactor = 6.0f;
        NetworkSettings written = s.net;
        setNewRunFactors(written, c.keepWeights);
        TrainingRun run(s.set, s.weights, s.net, s.memory, s.environment(freshFolder("sv_trainer_new_run_factors")));
        ASSERT_TRUE(run.prepare(c.keepWeights));
        EXPECT_EQ(written.NetRelativeErrorFactor, c.kb);
        EXPECT_EQ(s.net.МетодИзмененияВесов, written.МетодИзмененияВесов);
        EXPECT_EQ(written.МетодИзмененияВесов, (std::array<std::int16_t, 4>{1, 1, 1, 1}));
        EXPECT_EQ(s.net.NetSmoothnessFactor, written.NetSmoothnessFactor);
        EXPECT_EQ(s.net.NetRelativeErrorFactor, written.NetRelativeErrorFactor);
        EXPECT_EQ(s.net.NetAbsoluteErrorFactor, written.NetAbsoluteErrorFactor);
        EXPECT_EQ(written.NetSmoothnessFactor, 1.0f);
        EXPECT_EQ(written.NetAbsoluteErrorFactor, 1.0f);
    }
}

// A project whose annealing block holds a value too large, or a change method none is, ends the run
// at its next periodic save, with the reader's refusal; the weights the run keeps are still written
// at its end.
TEST(Trainer, ARereadValueTooLargeEndsTheRun)
{
    for (const std::string& line : {"ШагСм = 1" + std::string(40, '0'), std::string("МетодИзмененияВесов(2) = -1")}) {
        SCOPED_TRACE(line);
        const std::filesystem::path dir = freshFolder("sv_trainer_reread_large");
        const std::filesystem::path project = dir / "p.txp";
        ASSERT_TRUE(writeFileAtomically(project, "Температура = 6.0\r\n" + line + "\r\n"));
        SphereRun s(2, 2);
        TrainingEnvironment env = s.environment(dir);
        env.projectPath = project;  // the clock starts at minute 0: the first iteration saves and re-reads
        TrainingRun run(s.set, s.weights, s.net, s.memory, env);
        ASSERT_TRUE(run.prepare(false));
        const std::array<std::int16_t, 4> methods = s.net.МетодИзмененияВесов;
        const Result<void> r = run.run(5);
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find("При загрузке файла p.txp выявилась ошибка №6"), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(line.substr(0, 12)), std::string::npos) << r.error();
        EXPECT_EQ(s.net.NetStepBias, NetworkSettings{}.NetStepBias);
        EXPECT_EQ(s.net.МетодИзмененияВесов, methods);
        EXPECT_EQ(run.iteration(), 2);
        ASSERT_TRUE(run.finish());
        EXPECT_TRUE(std::filesystem::exists(dir / std::filesystem::u8path("Весовые коэффициенты.txt")));
    }
}

// A change-method line is a 16-bit integer, rounded as the project's other whole numbers are (halves
// to even), not cut; 0, which a project saved before any run holds, names no method and leaves the
// one in force; a number no method has is refused with the line, and nothing of the file is taken.
TEST(Trainer, AChangeMethodLineIsRoundedAndOnlyAMethodTaken)
{
    const struct {
        const char* value;
        int method;  // 0: refused
    } cases[] = {
        {"2.6", 3}, {"2.5", 2}, {"3.5", 4}, {"1,4", 1}, {"4.5", 4}, {"5", 5}, {"0.5", 4},
        {"0", 4},   {"-0.4", 4}, {"-1", 0}, {"6", 0},  {"5.5", 0}, {"-0.6", 0}, {"40000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        NetworkSettings net;
        net.МетодИзмененияВесов = {4, 4, 4, 4};
        float start = 6.0f;
        const std::string line = "МетодИзмененияВесов(2) = " + std::string(c.value);
        const AnnealingReread r = rereadAnnealingSettings("Коэфa = 3\r\n" + line + "\r\n", net, start, false, true);
        if (c.method == 0) {
            EXPECT_EQ(r.faultNumber, 6);
            EXPECT_NE(r.faultDescription.find(line), std::string::npos) << r.faultDescription;
            EXPECT_EQ(net.NetSmoothnessFactor, NetworkSettings{}.NetSmoothnessFactor);
            EXPECT_EQ(net.МетодИзмененияВесов[1], 4);
        } else {
            EXPECT_EQ(r.faultNumber, 0) << r.faultDescription;
            EXPECT_EQ(net.NetSmoothnessFactor, 3.0f);
            EXPECT_EQ(net.МетодИзмененияВесов[1], c.method);
        }
        EXPECT_EQ(net.МетодИзмененияВесов[0], 4);
    }
}

}  // namespace
}  // namespace sv
