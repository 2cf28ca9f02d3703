#include "engine/network/trainer.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <optional>

#include "engine/core/number_parsers.h"
#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"
#include "engine/core/number_format.h"
#include "engine/core/rounding.h"
#include "engine/network/project_reader.h"

namespace sv {

namespace {

constexpr int kOutputPlane = 20;  // the neuron's output at a pixel

int sgn(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

int ringOf(int i, int j)
{
    const int d = std::max(std::abs(i - 4), std::abs(j - 4));
    return d <= 1 ? 1 : d;
}

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

namespace {

const char* const kNoTrainingPixel = "Обучение не начато: в выделениях эталонных объектов нет ни одной точки для обучения.";

// The training pixels the selections hold, as the energy is averaged over them.
long trainingPixelTotal(const TrainingSet& set, const NetworkSettings& net)
{
    long total = 0;
    for (std::size_t n = 0; n < set.objects.size() && n < net.referenceObjects.size(); ++n) {
        const ReferenceObject& o = net.referenceObjects[n];
        if (o.ObjectSelectionKind == 1) {
            const ObjectPlanes& p = set.objects[n].planes;
            for (int x = 1; x <= p.width; ++x)
                for (int y = 1; y <= p.height; ++y) total += sgn(p.at(x, y, NeuroPlaneWeight));
        } else if (o.ObjectSelectionKind >= 2 && o.ObjectSelectionKind <= 4) {
            total += static_cast<long>(o.ObjectCornerY - o.ObjectPointY + 1) * (o.ObjectCornerX - o.ObjectPointX + 1);
        }
    }
    return total;
}

}  // namespace

Result<void> checkTrainingPixels(const TrainingSet& set, const NetworkSettings& net)
{
    if (maskedPixels(set).empty() || trainingPixelTotal(set, net) <= 0) return fail(kNoTrainingPixel);
    return {};
}

void setNewRunFactors(NetworkSettings& net, bool keepWeights)
{
    net.МетодИзмененияВесов = {1, 1, 1, 1};
    net.NetSmoothnessFactor = 1.0f;
    // A zero start of the depth and slope weighs their relative error.
    const int t = net.NetResultType;
    net.NetRelativeErrorFactor = !keepWeights && (t == 1 || t == 2) ? 1.0f : 0.0f;
    net.NetAbsoluteErrorFactor = 1.0f;
}

float lowerTemperature(double T) { return static_cast<float>(T / (T * std::log(1.16) / 3 / 1.4 + 1)); }

TrainingRun::TrainingRun(TrainingSet& set, WeightSet& weights, NetworkSettings& net, TrainingMemory& memory,
                         TrainingEnvironment env)
    : set_(set), w_(weights), net_(net), mem_(memory), env_(std::move(env)), random_(env_.seed)
{
}

double TrainingRun::weightedEnergy(const Energy& e) const
{
    return net_.NetRelativeErrorFactor * e.relativeError + net_.NetSmoothnessFactor * e.smoothness +
           net_.NetAbsoluteErrorFactor * e.absoluteError;
}

Result<void> TrainingRun::prepare(bool keepWeights)
{
    aperture_ = ЗаданиеПередаточнойФункции();
    const int t = net_.NetResultType;
    if (!isKnownResultType(t))
        return fail("Неизвестный тип результата нейросети = " + std::to_string(t) + " (известны типы 1…11).");
    if (!mem_.NetContinueTraining) {
        setNewRunFactors(net_, keepWeights);
        mem_.NetStartTemperature = net_.NetTemperature;
        net_.NetCoolingStarted = false;
        mem_.NetRelaxationLimit = defaultRelaxationLimit(t);
        // A new run goes as it would in a freshly opened program: the last run's progress batch
        // does not hold back its first worse states, so that its course is one of its project, seed
        // and start time alone, in the window as on the command line. A continued run keeps it.
        mem_.NetProgressBatchMinute = 0;
    }
    neuron_ = neuronSettings(net_, mem_.NetRelaxationLimit);
    net_.NetIteration = 1;
    if (!keepWeights) {
        const double keepCommon = w_.ВесАзимутаОбщий;
        w_ = WeightSet{};
        w_.ВесАзимутаОбщий = keepCommon;
        if (t == 1 || t == 2) {
            w_.ВесИнтен(4, 4) = 0.1f;
            net_.NetRelativeErrorFactor = 1.0f;
        } else if (t == 4 || t == 5) {
            w_.ВесИнтен(4, 4) = 0.1f;
            w_.ВесАзим(4, 4) = 0.01f;
            w_.ВесАзимПоY(4, 4) = 0.01f;
        } else if (t == 3 || t == 6 || t >= 9) {
            w_.ВесАзим(4, 4) = 0.01f;
            w_.ВесАзимПоY(4, 4) = 0.01f;
        }
    }
    saved_ = w_;
    overLimitCount_ = 0;
    overLimitMinimum_ = 10 * mem_.NetRelaxationLimit;
    masked_ = maskedPixels(set_);
    maskedTotal_ = trainingPixelTotal(set_, net_);
    if (masked_.empty() || maskedTotal_ <= 0) return fail(kNoTrainingPixel);
    kindEnergyGain_ = {};
    kindEnergyGain_[8] = mem_.NetKindEnergyGain9;
    periodicSaveDone_ = false;
    accepted_ = Energy{};
    stateEvaluated_ = false;
    trials_ = 0;
    unchangedInARow_ = 0;
    keptOutputs_.clear();
    planesHoldRejectedTrial_ = false;
    group_ = ring_ = 1;
    saveNumber_ = 1;
    acceptProbability_ = -1.0;
    worseForbidden_ = true;
    settledAt_ = 2;
    energyChange1000_ = 0.011;
    inertiaSuspended_ = false;
    lowerRelaxation_ = false;
    convergenceCycles_ = 0;
    successCount_ = {};
    changeCounts_ = {};
    progressBuffer_.clear();
    progressLines_ = 0;
    counters_ = PassCounters{};
    startSeconds_ = env_.clock.monotonicSeconds();
    noteProjectFile();
    if (env_.writers.saveObjectImages)
        if (Result<void> r = env_.writers.saveObjectImages(); !r) return r;
    if (env_.caption) env_.caption("Начало обучения нейросети");
    started_ = true;
    return {};
}

bool TrainingRun::running() const
{
    if (stopWord_) return false;
    const float floor = stopRequested_ ? 0.05f : net_.NetTemperature;
    return 0.05f < floor && net_.NetIteration < 20001;
}

Result<void> TrainingRun::run(long maxAccepted, long maxUnchangedInARow)
{
    const long until = maxAccepted > 0 ? net_.NetIteration + maxAccepted : 0;
    stalled_ = false;
    while (running() && (until == 0 || net_.NetIteration < until)) {
        if (Result<void> r = iterate(); !r) return r;
        if (maxUnchangedInARow > 0 && unchangedInARow_ >= maxUnchangedInARow) {
            // Ended as «Отмена» ends a run: the state kept is the last one accepted.
            stalled_ = true;
            requestStop();
        }
    }
    if (stopRequested_) net_.NetTemperature = 0.05f;
    return {};
}

void TrainingRun::forward()
{
    counters_.smallestSum = 0.0f;
    counters_.underflowObjects.clear();
    forwardPass(set_, masked_, w_, aperture_, neuron_, counters_, &scratch_);
}

Energy TrainingRun::settle(int& settledAt)
{
    settledAt = relax(set_, masked_, w_, neuron_, mem_.NetMeanRelativeError, settledAt_, counters_, &scratch_).settledAt;
    evaluateOutputs(set_, masked_, neuron_);
    return energy(set_, masked_, neuron_);
}

Result<void> TrainingRun::iterate()
{
    // However the iteration ends, it has taken its time: a set clock moves on once it is over.
    struct IterationEnd {
        const TrainingClock& clock;
        ~IterationEnd()
        {
            if (clock.iterationDone) clock.iterationDone();
        }
    } end{env_.clock};
    forward();
    for (int n : counters_.underflowObjects)
        if (Result<void> r = appendFile(kConvergenceFileName, clockText() + " наименьшая сумма = " +
                                                                       formatGeneral(counters_.smallestSum, 7, env_.decimalSeparator) +
                                                                       " на объекте №" + std::to_string(n) + "\r\n");
            !r)
            return r;
    int settledAt = 0;
    const Energy trial = settle(settledAt);
    if (Result<void> r = accept(trial, settledAt); !r) return r;
    if (Result<void> r = periodicSave(); !r) return r;
    if (stopWord_) return {};
    advanceCycle();
    perturb();
    pendingKind_ = (group_ + 1) / 2;
    return {};
}

std::string TrainingRun::clockText() const
{
    const CalendarTime t = env_.clock.local();
    return std::to_string(t.hour) + ":" + two(t.minute) + ":" + two(t.second);
}

Result<void> TrainingRun::appendFile(const char* name, const std::string& text)
{
    const std::filesystem::path path = env_.folder / std::filesystem::u8path(name);
    // Appended where every other write of the run goes: the folder followed as a write follows it,
    // a missing folder on the way made (only those the file goes into).
    const std::filesystem::path target = writtenPath(path);
    std::error_code made;
    std::filesystem::create_directories(target.parent_path(), made);
    errno = 0;
    std::ofstream f(target, std::ios::binary | std::ios::app);
    f << text;
    f.flush();
    if (!f) return fail("Не удалось записать файл " + pathText(path) + ": " + writeFailureReason(errno ? errno : EIO, env_.folder));
    return {};
}

void TrainingRun::keepOutputs()
{
    keptOutputs_.resize(masked_.size());
    for (std::size_t k = 0; k < masked_.size(); ++k) {
        const MaskedPixel& m = masked_[k];
        keptOutputs_[k] = set_.objects[static_cast<std::size_t>(m.object - 1)].planes.at(m.x, m.y, kOutputPlane);
    }
    planesHoldRejectedTrial_ = false;
}

void TrainingRun::restoreKeptOutputs()
{
    if (!planesHoldRejectedTrial_ || keptOutputs_.size() != masked_.size()) return;
    for (std::size_t k = 0; k < masked_.size(); ++k) {
        const MaskedPixel& m = masked_[k];
        set_.objects[static_cast<std::size_t>(m.object - 1)].planes.at(m.x, m.y, kOutputPlane) = keptOutputs_[k];
    }
    planesHoldRejectedTrial_ = false;
}

void TrainingRun::restoreKind(int kind)
{
    if (kind >= 1 && kind <= 5) w_.matrix(kind) = saved_.matrix(kind);
    else if (kind == 6) w_.Смещение = saved_.Смещение;
    else if (kind == 7) w_.Крутизна = saved_.Крутизна;
    else if (kind == 8) w_.НачальнаяСуммаСинапсов = saved_.НачальнаяСуммаСинапсов;
    else if (kind == 9) w_.ВесАзимутаОбщий = saved_.ВесАзимутаОбщий;
}

Result<void> TrainingRun::accept(const Energy& T, int settledAt)
{
    const double ka = net_.NetSmoothnessFactor, kb = net_.NetRelativeErrorFactor, kc = net_.NetAbsoluteErrorFactor;
    const Energy& A = accepted_;
    const double imp = kc * (A.absoluteError - T.absoluteError) + ka * (A.smoothness - T.smoothness) +
                       kb * (A.relativeError - T.relativeError);
    settledAt_ = settledAt;
    stateEvaluated_ = true;
    int& L = mem_.NetRelaxationLimit;
    const long it = net_.NetIteration;
    acceptProbability_ = (imp < 0 && it > 2 && settledAt - acceptedSettledAt_ <= 2 && settledAt <= L && !worseForbidden_)
                             ? 0.7 * std::exp(-std::fabs(imp) / net_.NetTemperature)
                             : 0.0;
    if (it < 3 && settledAt > L) {
        ++overLimitCount_;
        overLimitMinimum_ = std::min(overLimitMinimum_, settledAt);
        if (overLimitMinimum_ > L + 1 && overLimitCount_ >= 15) L = overLimitMinimum_;
        neuron_.relaxationLimit = L;
    }
    const int d = settledAt - acceptedSettledAt_;
    int slack = d;
    if (lowerRelaxation_) {
        slack = d + 3;
        if (settledAt < L / 3) lowerRelaxation_ = false;
    } else if (acceptedSettledAt_ >= 26) {
        slack = d + 1;
    }
    const bool good = A.absoluteError == 0.0 || (imp > 0 && settledAt <= L && slack <= 2);
    const float r = random_.next();
    // Worse is allowed once the last batch of ten accepted states is more than eight minutes old.
    const bool worseAllowed = imp > -3.0 && minuteStamp(env_.clock.local()) - mem_.NetProgressBatchMinute > 8 &&
                              static_cast<float>(acceptProbability_) > r;
    const int kind = (group_ + 1) / 2;
    pendingKind_ = 0;  // this trial is now evaluated
    if (!good && !worseAllowed) {
        ++trials_;
        // A trial that moves the weighted energy not at all can be taken neither as better nor,
        // whatever the clock, as worse.
        unchangedInARow_ = imp < 0 || imp > 0 ? 0 : unchangedInARow_ + 1;
        restoreKind(kind);
        // The planes hold this trial's outputs until the next one replaces them: whatever is
        // written before that takes the kept state's outputs back first.
        planesHoldRejectedTrial_ = true;
        return {};
    }
    unchangedInARow_ = 0;
    keepOutputs();
    mem_.NetMeanRelativeError = static_cast<float>(T.relativeError / static_cast<double>(maskedTotal_));
    const float X = mem_.NetMeanRelativeError;
    // The progress line of this state, before any accepted value changes.
    {
        const char s = env_.decimalSeparator;
        const auto f = [s](double v, int dec) { return formatFixedPattern(v, dec, s); };
        const auto& m = net_.МетодИзмененияВесов;
        progressBuffer_ += clockText() + ";Погрешность=;" + f(X * 100.0f, 3) + "%;Энергия=;" + f(T.smoothness, 3) + ";+;" +
                           f(T.relativeError, 3) + ";(на;" + f(A.relativeError - T.relativeError, 3) + ";)+;" +
                           f(T.absoluteError, 3) + ";(на;" + f(A.absoluteError - T.absoluteError, 4) + ";)Итерация=;" +
                           std::to_string(it) + ";Измен.=;" + std::to_string(group_) + ";(;" + std::to_string(ring_) +
                           ";)М=;" + std::to_string(m[0]) + ";" + std::to_string(m[1]) + ";" + std::to_string(m[2]) + ";" +
                           std::to_string(m[3]) + ";Вероятность ухудшения=;" + f(acceptProbability_, 2) +
                           "; схождение за ;" + std::to_string(settledAt) + "; коэф. инерции ОС ;" +
                           f(net_.NetInertiaFeedback, 2) + "\r\n";
        if (++progressLines_ >= 10) {
            if (Result<void> w = appendFile(kProgressFileName, progressBuffer_); !w) return w;
            progressBuffer_.clear();
            progressLines_ = 0;
            mem_.NetProgressBatchMinute = minuteStamp(env_.clock.local());
            if (env_.caption)
                env_.caption("Идёт обучение на итерации " + std::to_string(it) + ". Погрешность " +
                             std::to_string(roundHalfEvenToLong(static_cast<double>(X) * 1000.0)) + "‰");
        }
    }
    convergenceCycles_ = settledAt;
    if (A.absoluteError != 0.0)
        kindEnergyGain_[static_cast<std::size_t>(kind - 1)] += (A.absoluteError - T.absoluteError) +
                                                               (A.smoothness - T.smoothness) +
                                                               (A.relativeError - T.relativeError);
    history_[static_cast<std::size_t>(it)] = kb * T.relativeError + ka * T.smoothness + kc * T.absoluteError;
    const auto setInertia = [&](float v) {
        net_.NetInertiaIntensity = net_.NetInertiaEllipticity = net_.NetInertiaAzimuth = net_.NetInertiaAzimuthY =
            net_.NetInertiaFeedback = v;
    };
    // A state of zero energy has no relative change: the reviews are skipped rather than divide by 0.
    const auto change = [&](long back) -> std::optional<double> {
        const double now = history_[static_cast<std::size_t>(it)];
        if (now == 0.0) return std::nullopt;
        return (history_[static_cast<std::size_t>(it - back)] - now) / now;
    };
    if (it > 100) {
        if (const auto c100 = change(100)) {
            if (net_.NetInertiaFeedback > 0 && !inertiaSuspended_) {
                if (*c100 < 0.06) {
                    setInertia(0.0f);
                    inertiaSuspended_ = true;
                    worseForbidden_ = false;
                }
            } else if (inertiaSuspended_ && *c100 > 0.06) {
                setInertia(0.2f);
                inertiaSuspended_ = false;
                worseForbidden_ = true;
            }
        }
    } else if (!inertiaSuspended_) {
        if (X < 0.25f) {
            setInertia(0.0f);
            inertiaSuspended_ = true;
        }
        worseForbidden_ = X >= 1.0f;
    }
    if (it % 1000 == 1 && it > 1000) {
        if (const auto c1000 = change(1000)) {
            previousEnergyChange1000_ = energyChange1000_;
            energyChange1000_ = *c1000;
            if (energyChange1000_ < 0.0011) {
                const double Tk = net_.NetCoolingStarted ? net_.NetTemperature : mem_.NetStartTemperature;
                net_.NetCoolingStarted = true;
                net_.NetTemperature = lowerTemperature(Tk);
            }
        }
    }
    auto& methods = net_.МетодИзмененияВесов;
    const auto all = [&](int v) { return methods[0] == v && methods[1] == v && methods[2] == v && methods[3] == v; };
    if (it % 300 == 0 && (net_.NetResultType == 1 || net_.NetResultType == 2) && all(1)) methods = {3, 3, 3, 3};
    else if (it % 300 == 30 && all(3)) methods = {1, 1, 1, 1};
    net_.NetIteration = static_cast<std::int32_t>(it + 1);
    acceptedSettledAt_ = settledAt;
    accepted_ = T;
    if (imp > 0) {
        if (group_ <= 10) {
            auto& sc = successCount_[static_cast<std::size_t>(kind - 1)];
            const long phase = (sc[0] + sc[1] + sc[2]) % 30;
            Inertia7& in = w_.inertia(kind);
            const Field7& now = w_.matrix(kind);
            const Field7& before = saved_.matrix(kind);
            for (int i = 1; i <= 7; ++i)
                for (int j = 1; j <= 7; ++j) {
                    if (phase == 0) in(i, j, 3) = in(i, j, 1), in(i, j, 1) = 0;
                    if (phase == 15) in(i, j, 3) = in(i, j, 2), in(i, j, 2) = 0;
                    const double dv = static_cast<double>(now(i, j)) - before(i, j);
                    in(i, j, 1) += dv;
                    in(i, j, 2) += dv;
                }
        }
        ++successCount_[static_cast<std::size_t>(kind - 1)][static_cast<std::size_t>(group_ <= 10 ? ring_ - 1 : 0)];
    }
    ++trials_;
    return {};
}

Result<void> TrainingRun::periodicSave()
{
    const CalendarTime t = env_.clock.local();
    if (t.minute % 10 == 1) periodicSaveDone_ = false;
    if (t.minute % 10 != 0 || periodicSaveDone_) return {};
    if (Result<void> r = saveWeightsFile(env_.folder, w_, summary(), env_.decimalSeparator); !r) return r;
    std::string log = "за " + std::to_string(static_cast<long>(env_.clock.monotonicSeconds() - startSeconds_)) +
                      " секунд прошли изменения\r\n";
    static const char* const names[8] = {"Интенсивности", "Эллиптичности", "Азимута", "Обр.Связи",
                                         "Азимута по Y",  "Смещения",      "Крутизны", "Начального смещения"};
    for (int k = 0; k < 8; ++k)
        for (int r = 0; r < 3; ++r) {
            const long sc = successCount_[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)];
            if (sc <= 0) continue;
            const auto& cc = changeCounts_[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)];
            const double gain = kindEnergyGain_[static_cast<std::size_t>(k)];
            log += std::string(names[k]) + "(" + std::to_string(r + 1) + ") = " + std::to_string(sc) +
                   " при числе изменений:неизменений = " + std::to_string(cc[0]) + ":" + std::to_string(cc[1]) +
                   "  Функ-я энергии улучшилась на " + formatFixedPattern(gain, 4, env_.decimalSeparator) +
                   " ; на каждое успеш-е изм-е приходится в сред. по " +
                   formatFixedPattern(gain / static_cast<double>(sc), 6, env_.decimalSeparator) + "\r\n";
        }
    if (counters_.steepnessReductions > 0)
        log += "Число дополнительных уменьшений параметра Крутизны из-за слишком больших величин в экспоненте сигмоидной "
               "функции активации = " +
               std::to_string(counters_.steepnessReductions) + "\r\n";
    if (Result<void> r = writeFileAtomically(env_.folder / std::filesystem::u8path(kSaveLogFileName), log); !r)
        return r;
    restoreKeptOutputs();
    if (env_.writers.saveErrorAndResultMaps)
        if (Result<void> r = env_.writers.saveErrorAndResultMaps(saveNumber_); !r) return r;
    if (env_.writers.saveSections && net_.NetResultType != 7 && net_.NetResultType != 8)
        if (Result<void> r = env_.writers.saveSections(saveNumber_); !r) return r;
    ++saveNumber_;
    periodicSaveDone_ = true;
    if (env_.projectPath.empty()) return {};
    const Result<std::string> bytes = readFileBytes(env_.projectPath, 16u << 20);
    if (!bytes) return {};  // a project being edited may be missing for a moment: read it next time
    NetworkSettings said;
    const AnnealingReread rr = readProjectSays(*bytes, said);
    // A value the run cannot take ends it, as a project refused at its load starts none.
    if (rr.faultNumber != 0)
        return fail(projectFaultText(pathText(env_.projectPath.filename()), rr.faultNumber, rr.faultDescription));
    // The file as it reads over the run's values now: what it holds replaces them, what it lacks
    // leaves them as they are.
    NetworkSettings whole = net_;
    float wholeStart = mem_.NetStartTemperature;
    const AnnealingReread read = rereadAnnealingSettings(*bytes, whole, wholeStart, inertiaSuspended_, true);
    if (projectSaid_) {
        takeValuesWithoutAField(whole);
        followEditedFieldValues(said);
    } else {
        // What the file said at the start is not known: the file is taken as it reads.
        net_ = whole;
        mem_.NetStartTemperature = wholeStart;
        if (read.temperatureInvalid) net_.NetTemperature = 0.05f;
        projectSaid_ = said;
    }
    keepProjectReading();
    if (rr.lowerRelaxation) lowerRelaxation_ = true;
    if (rr.stop) stopWord_ = true;
    return {};
}

AnnealingReread TrainingRun::readProjectSays(std::string_view bytes, NetworkSettings& said) const
{
    // Read over what the file said at the last reading (at the first, over the run's start values):
    // a line the file holds says its value, whatever the run has done meanwhile, and a line the file
    // lacks goes on saying what it said, so that deleting a line is no edit. The temperature as
    // written, whatever the cooling.
    said = projectSaid_ ? *projectSaid_ : net_;
    said.NetCoolingStarted = false;
    float start = said.NetTemperature;
    const AnnealingReread rr = rereadAnnealingSettings(bytes, said, start, false, true);
    // A temperature the run cannot take (0 or below) reads as 0, which no taken temperature is: a
    // file that keeps it changes nothing, an edit to it is followed.
    if (rr.temperatureInvalid) said.NetTemperature = 0.0f;
    return rr;
}

void TrainingRun::noteProjectFile()
{
    projectSaid_.reset();
    if (env_.projectPath.empty()) return;
    // A continued run reads no project at its start: what the last run last read of the same file
    // stays what the file said, so that an edit made between the runs is followed at the first re-read.
    if (const auto& last = mem_.projectReading; mem_.NetContinueTraining && last && last->path == env_.projectPath) {
        projectSaid_ = last->said;
        return;
    }
    mem_.projectReading.reset();
    const Result<std::string> bytes = readFileBytes(env_.projectPath, 16u << 20);
    if (!bytes) return;  // not readable now: the first re-read that reads it is taken whole
    NetworkSettings said;
    if (readProjectSays(*bytes, said).faultNumber == 0) projectSaid_ = said;
    keepProjectReading();
}

void TrainingRun::keepProjectReading()
{
    if (projectSaid_) mem_.projectReading = TrainingMemory::ProjectReading{env_.projectPath, *projectSaid_};
}

void TrainingRun::takeValuesWithoutAField(const NetworkSettings& whole)
{
    // The change methods, energy factors, inertia coefficients and steepness step have no field in
    // the window: whoever wrote the file, its lines for them steer the run at every re-read, also
    // where they still say what they said at the start (a new run's own methods and factors hold
    // only until then). The feedback's inertia is not taken while the run holds it suspended.
    net_.МетодИзмененияВесов = whole.МетодИзмененияВесов;
    net_.NetSmoothnessFactor = whole.NetSmoothnessFactor;
    net_.NetRelativeErrorFactor = whole.NetRelativeErrorFactor;
    net_.NetAbsoluteErrorFactor = whole.NetAbsoluteErrorFactor;
    net_.NetInertiaIntensity = whole.NetInertiaIntensity;
    net_.NetInertiaEllipticity = whole.NetInertiaEllipticity;
    net_.NetInertiaAzimuth = whole.NetInertiaAzimuth;
    net_.NetInertiaAzimuthY = whole.NetInertiaAzimuthY;
    net_.NetInertiaFeedback = whole.NetInertiaFeedback;
    net_.NetStepSteepness = whole.NetStepSteepness;
}

void TrainingRun::followEditedFieldValues(const NetworkSettings& said)
{
    // The steps and the temperature have fields in the window, and the run starts from what the
    // fields showed, which the file need not hold (the user typed them at the start): each follows
    // the file only once its line says something else than it said at the start or at the last
    // re-read. What the user set last governs.
    const NetworkSettings& before = *projectSaid_;
    const auto follow = [&](auto NetworkSettings::*member) {
        if (said.*member != before.*member) net_.*member = said.*member;
    };
    const auto followEach = [&](auto NetworkSettings::*member) {
        for (std::size_t i = 0; i < (net_.*member).size(); ++i)
            if ((said.*member)[i] != (before.*member)[i]) (net_.*member)[i] = (said.*member)[i];
    };
    followEach(&NetworkSettings::NetStepIntensity);
    followEach(&NetworkSettings::NetStepEllipticity);
    followEach(&NetworkSettings::NetStepAzimuth);
    followEach(&NetworkSettings::NetStepFeedback);
    follow(&NetworkSettings::NetStepAzimuthCommon);
    follow(&NetworkSettings::NetStepBias);
    follow(&NetworkSettings::NetStepInitialSum);
    if (said.NetTemperature != before.NetTemperature) {
        const float v = said.NetTemperature;
        if (!(v > 0.0f)) {
            // Edited to a temperature the run cannot take: the run goes on at the stop value.
            net_.NetTemperature = 0.05f;
        } else if (!net_.NetCoolingStarted) {
            mem_.NetStartTemperature = v;
            net_.NetTemperature = v;
        } else if (static_cast<float>(mem_.NetStartTemperature - v) > 0.01f) {
            // Once cooling has begun, only a clearly lower temperature starts the schedule again.
            mem_.NetStartTemperature = v;
            net_.NetCoolingStarted = false;
            net_.NetTemperature = v;
        }
    }
    projectSaid_ = said;
}

void TrainingRun::advanceCycle()
{
    if (++group_ > 16) {
        group_ = 1;
        ++ring_;
    }
    if (net_.NetStepSteepness == 0 && group_ == 13) group_ = 15;
    if (net_.NetStepInitialSum == 0 && group_ == 15) group_ = 17;
    const auto zero = [&](int r) {
        return net_.NetStepIntensity[static_cast<std::size_t>(r - 1)] == 0 &&
               net_.NetStepEllipticity[static_cast<std::size_t>(r - 1)] == 0 &&
               net_.NetStepAzimuth[static_cast<std::size_t>(r - 1)] == 0;
    };
    if (zero(2) && ring_ == 2) ring_ = 3;
    if (zero(3)) {
        if (ring_ == 3) ring_ = 1;
    } else if (ring_ == 4) {
        ring_ = 1;
    }
}

void TrainingRun::changeElement(int kind, int i, int j, double step, float limit, int method, double k)
{
    Field7& M = w_.matrix(kind);
    const Inertia7& In = w_.inertia(kind);
    const auto inertiaDirection = [&] {
        const float u = random_.next();
        return sgn(sgn(In(i, j, 3)) * k + u - 0.5);
    };
    const float w = M(i, j);
    switch (method) {
    case 1: {
        const int s = inertiaDirection();
        const float tw = static_cast<float>(w + s * step);
        M(i, j) = std::fabs(tw) < limit ? tw : static_cast<float>(w - sgn(tw) * step);
        break;
    }
    case 2: {
        const int s = inertiaDirection();
        const float tw = static_cast<float>((1 + s * step) * w);
        M(i, j) = std::fabs(tw) < limit ? tw : static_cast<float>((1 - step) * w);
        if (mem_.NetMeanRelativeError < 0.18f) {
            const int entry = kind == KindIntensity ? 0 : kind == KindEllipticity ? 1 : kind == KindFeedback ? 3 : 2;
            net_.МетодИзмененияВесов[static_cast<std::size_t>(entry)] = 1;
        }
        break;
    }
    case 3: {
        int s = 0;
        if (ring_ == 3) {
            s = inertiaDirection();
        } else {
            double S = 0, lo = 500, hi = -500;
            for (int a = i - 1; a <= i + 1; ++a)
                for (int b = j - 1; b <= j + 1; ++b) {
                    if (a == i && b == j) continue;
                    S += M(a, b);
                    lo = std::min<double>(lo, M(a, b));
                    hi = std::max<double>(hi, M(a, b));
                }
            s = (lo <= w && w <= hi) ? sgn(S / 8 - w) : inertiaDirection();
        }
        M(i, j) = static_cast<float>(w + s * step);
        break;
    }
    case 4: {
        const int s = inertiaDirection();
        const float tw = static_cast<float>(w + s * step);
        const bool inside = std::fabs(tw) < limit;
        M(i, j) = inside ? tw : static_cast<float>(w - sgn(tw) * step);
        const double follow = inside ? s * step / 2 : -(step / 2) * (kind == KindIntensity ? s : sgn(tw));
        for (int a = i - 1; a <= i + 1; ++a)
            for (int b = j - 1; b <= j + 1; ++b)
                if ((a != i || b != j) && a >= 1 && a <= 7 && b >= 1 && b <= 7) M(a, b) = static_cast<float>(M(a, b) + follow);
        break;
    }
    case 5: M(i, j) = static_cast<float>(w - sgn(w) * step); break;
    default: break;
    }
}

void TrainingRun::perturb()
{
    const int kind = (group_ + 1) / 2;
    const std::size_t r = static_cast<std::size_t>(ring_ - 1);
    double step = 0, ringTerm = 0, k = 0;
    float limit = 0;
    int method = 0;
    switch (kind) {
    case KindIntensity:
        step = net_.NetStepIntensity[r], limit = 3.0f, ringTerm = 0.04 * ring_ * ring_, method = net_.МетодИзмененияВесов[0];
        k = net_.NetInertiaIntensity;
        break;
    case KindEllipticity:
        step = net_.NetStepEllipticity[r], limit = 3.0f, ringTerm = 0.04 * ring_ * ring_, method = net_.МетодИзмененияВесов[1];
        k = net_.NetInertiaEllipticity;
        break;
    case KindAzimuth:
        step = net_.NetStepAzimuth[r], limit = 1.5f, ringTerm = 0.06 * ring_, method = net_.МетодИзмененияВесов[2];
        k = net_.NetInertiaAzimuth;
        break;
    case KindFeedback:
        step = net_.NetStepFeedback[r], limit = 1.5f, method = net_.МетодИзмененияВесов[3], k = net_.NetInertiaFeedback;
        break;
    case KindAzimuthY:
        step = net_.NetStepAzimuth[r], limit = 1.5f, method = net_.МетодИзмененияВесов[2], k = net_.NetInertiaAzimuthY;
        break;
    default: break;
    }
    const double T = net_.NetTemperature;
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j) {
            for (int m = KindIntensity; m <= KindAzimuthY; ++m) saved_.matrix(m)(i, j) = w_.matrix(m)(i, j);
            if (ringOf(i, j) != ring_ || group_ >= 11) continue;
            const double w = w_.matrix(kind)(i, j);
            const double q = w * w / (T * T);
            const float p = static_cast<float>((q > 700.0 ? 0.0 : std::exp(-q)) - ringTerm);
            const float u = random_.next();
            auto& counts = changeCounts_[static_cast<std::size_t>(kind - 1)][r];
            if (p > u) {
                changeElement(kind, i, j, step, limit, method, k);
                ++counts[0];
            } else {
                ++counts[1];
            }
        }
    const auto randomSign = [&] { return sgn(random_.next() - 0.5); };
    switch (kind) {
    case 6:
        saved_.Смещение = w_.Смещение;
        w_.Смещение += counters_.smallestSum < -149.0f ? net_.NetStepBias : randomSign() * net_.NetStepBias;
        break;
    case 7:
        saved_.Крутизна = w_.Крутизна;
        w_.Крутизна = (1 + randomSign() * net_.NetStepSteepness) * w_.Крутизна;
        break;
    case 8:
        saved_.НачальнаяСуммаСинапсов = w_.НачальнаяСуммаСинапсов;
        w_.НачальнаяСуммаСинапсов += randomSign() * net_.NetStepInitialSum;
        break;
    case 9:
        saved_.ВесАзимутаОбщий = w_.ВесАзимутаОбщий;
        w_.ВесАзимутаОбщий += randomSign() * net_.NetStepAzimuthCommon;
        break;
    default: break;
    }
}

TrainingSummary TrainingRun::summary() const
{
    TrainingSummary s;
    s.resultType = net_.NetResultType;
    s.energySmoothness = accepted_.smoothness;
    s.energyRelativeError = accepted_.relativeError;
    s.energyAbsoluteError = accepted_.absoluteError;
    s.ka = net_.NetSmoothnessFactor;
    s.kb = net_.NetRelativeErrorFactor;
    s.kc = net_.NetAbsoluteErrorFactor;
    s.meanRelativeError = mem_.NetMeanRelativeError;
    s.iteration = net_.NetIteration;
    s.energyChange1000 = energyChange1000_;
    s.previousEnergyChange1000 = previousEnergyChange1000_;
    s.temperature = net_.NetTemperature;
    s.convergenceCycles = convergenceCycles_;
    s.activationKind = net_.NetActivationKind;
    s.directionRange = directionRangeOf(net_.NetResultType, net_.NetDirectionRange);
    s.eightConnected = net_.NetEightConnected;
    for (std::size_t n = 0; n < set_.objects.size() && n < net_.referenceObjects.size(); ++n) {
        const TrainingRegion& r = set_.objects[n].region;
        s.objects.push_back({net_.referenceObjects[n].ObjectSelectionKind, r.ObjectRegionRight - r.ObjectRegionLeft + 1,
                             r.ObjectRegionBottom - r.ObjectRegionTop + 1});
    }
    s.projectFileName = net_.ProjectFileName;
    return s;
}

Result<void> TrainingRun::finish()
{
    Result<void> outcome;
    if (started_) {
        // The last perturbation was never evaluated: the weights kept are those of the last accepted state.
        if (pendingKind_ != 0) restoreKind(pendingKind_);
        pendingKind_ = 0;
        // The tables written after the run read the planes: they hold the kept state's outputs.
        restoreKeptOutputs();
        // A run that made no iteration would report the zero energy a run starts from, a perfect
        // network: its weights are judged once, as an iteration judges a state.
        if (!stateEvaluated_) {
            forward();
            int settledAt = 0;
            accepted_ = settle(settledAt);
            settledAt_ = convergenceCycles_ = settledAt;
            mem_.NetMeanRelativeError = static_cast<float>(accepted_.relativeError / static_cast<double>(maskedTotal_));
            stateEvaluated_ = true;
            keepOutputs();
        }
        if (progressLines_ > 0) {
            outcome = appendFile(kProgressFileName, progressBuffer_);
            progressBuffer_.clear();
            progressLines_ = 0;
        }
        if (Result<void> r = saveWeightsFile(env_.folder, w_, summary(), env_.decimalSeparator); !r) outcome = r;
    }
    mem_.NetContinueTraining = true;
    mem_.NetKindEnergyGain9 = kindEnergyGain_[8];
    // The temperature leaves the run as its box shows it, to two decimals.
    if (const auto t = systemTextToDouble(formatFixedPattern(net_.NetTemperature, 2, '.'), '.'))
        net_.NetTemperature = static_cast<float>(*t);
    if (env_.caption) env_.caption("Продолжить обучение");
    return outcome;
}

namespace {

// A value of the annealing block: the number after the "=" at `from` (blanks and the "=" skipped),
// as the project's reader takes numbers, or why it cannot be taken: a value too large for the single
// precision that every annealing setting passes through, or a text that is no number at all.
struct AnnealingValue {
    std::optional<float> value;
    bool tooLarge = false;
    bool tooSmall = false;  // not 0, but it would read as 0: refused as the project's reader refuses it
    std::string text;  // the value as written, for the refusal: not the remark or the entries after it
    bool afterEquals = false;  // read after an "=", not from the text right after a key that has none
    std::string key;           // the key as the line writes it, for the refusal
};

bool isLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0x400 && c <= 0x4FF); }

AnnealingValue valueAfter(std::u32string_view line, std::size_t from)
{
    std::size_t p = from;
    const auto blanks = [&] {
        while (p < line.size() && (line[p] == U' ' || line[p] == U'\t')) ++p;
    };
    blanks();
    AnnealingValue out;
    if (p < line.size() && line[p] == U'=') {
        ++p;
        out.afterEquals = true;
    }
    blanks();
    const std::string rest = toUtf8(line.substr(p));
    out.text = valueAsWritten(rest);
    const Converted<double> v = convertedAfterEquals(rest, '.');
    if (v.tooLarge || (v.value && std::fabs(*v.value) > FLT_MAX)) out.tooLarge = true;
    else if (v.tooSmall || (v.value && *v.value != 0.0 && static_cast<float>(*v.value) == 0.0f)) out.tooSmall = true;
    else if (v.value) out.value = static_cast<float>(*v.value);
    return out;
}

}  // namespace

const char* const kChangeMethodRangeText = "от 1 до 5 (0 оставляет метод, которым идёт обучение)";

bool changeMethodAccepted(int method) { return method >= 0 && method <= 5; }

AnnealingReread rereadAnnealingSettings(std::string_view bytes, NetworkSettings& net, float& startTemperature,
                                        bool inertiaSuspended, bool trainingRunning)
{
    // The settings change only when the whole file reads: a value too large refuses it all.
    NetworkSettings next = net;
    float nextStart = startTemperature;
    AnnealingReread out;
    const auto commit = [&] {
        net = next;
        startTemperature = nextStart;
        return out;
    };
    for (const std::string& raw : splitLines(decodeTextFile(bytes))) {
        std::u32string line = decodeUtf8Lenient(raw);
        const std::size_t first = line.find_first_not_of(U" \t");
        line.erase(0, first == std::u32string::npos ? line.size() : first);
        if (isProjectPathLine(line)) continue;  // a folder may hold any word
        const auto at = [&](std::size_t p, std::u32string_view key) {
            return line.size() >= p + key.size() && line.compare(p, key.size(), key) == 0;
        };
        // A value taken, or its refusal in the project reader's words: one too large or too small
        // to hold, or a text that does not read as a number (a sign "+", a letter, a second
        // separator, nothing at all), which a user steering the run by the file must be told of
        // rather than find the run going on with the value before.
        const auto take = [&](const AnnealingValue& v) -> std::optional<float> {
            if (out.faultNumber != 0) return std::nullopt;
            std::string what;
            if (v.tooLarge) what = "Переполнение: значение \"" + v.text + "\" слишком велико.";
            else if (v.tooSmall)
                what = "Недопустимое значение: значение \"" + v.text + "\" слишком мало по модулю, оно читалось бы как 0.";
            else if (!v.value)
                what = notANumberText(v.text, v.afterEquals ? std::string()
                                              : "у ключа «" + v.key + "» нет знака «=», и " +
                                                    (v.text.empty() ? "за ним не написано числа"
                                                                    : "значением читается текст сразу за ключом"));
            if (what.empty()) return v.value;
            out.faultNumber = v.tooLarge || v.tooSmall ? 6 : 13;
            out.faultDescription = projectLineFault(what, toUtf8(line));
            return std::nullopt;
        };
        for (std::size_t p = 0; p + 1 < line.size(); ++p) {
            // A stop word ends the run wherever it stands: after a value, in a comment, alone.
            if (trainingRunning && (at(p, U"Stop.") || at(p, U"stop.") || at(p, U"Стоп.") || at(p, U"стоп.") || at(p, U"Остан"))) {
                out.stop = true;
                return commit();
            }
            // An indexed entry "(n) = v" after the key; entries without a ring 1..3 are skipped.
            const auto indexed = [&](std::array<double, 3>& into) {
                const std::size_t open = line.find(U'(', p);
                if (open == std::u32string::npos || open + 1 >= line.size()) return;
                const char32_t d = line[open + 1];
                if (d < U'1' || d > U'3' || open + 2 >= line.size() || line[open + 2] != U')') return;
                AnnealingValue value = valueAfter(line, open + 3);
                value.key = toUtf8(line.substr(p, open + 3 - p));
                if (const auto v = take(value)) into[static_cast<std::size_t>(d - U'1')] = std::fabs(*v);
            };
            // The number after the "=" that follows the key. A key with no "=" after it (written
            // without one, or named in a comment) takes the text after its word, as a key is read
            // wherever it stands: a number there is its value, anything else is refused.
            const auto valueOf = [&](std::size_t keyLength) {
                std::size_t from = line.find(U'=', p + keyLength);
                std::size_t keyEnd = p + keyLength;
                while (keyEnd < line.size() && isLetter(line[keyEnd])) ++keyEnd;
                if (keyEnd < line.size() && line[keyEnd] == U')') ++keyEnd;
                if (from == std::u32string::npos) from = keyEnd;
                AnnealingValue value = valueAfter(line, from);
                value.key = toUtf8(line.substr(p, keyEnd - p));
                return value;
            };
            const auto number = [&](std::size_t keyLength) { return take(valueOf(keyLength)); };
            if (at(p, U"ШагИн")) indexed(next.NetStepIntensity);
            else if (at(p, U"ШагЭл")) indexed(next.NetStepEllipticity);
            else if (at(p, U"ШагАзимОбщ")) {
                if (const auto v = number(10)) next.NetStepAzimuthCommon = std::fabs(*v);
            } else if (at(p, U"ШагАз")) indexed(next.NetStepAzimuth);
            else if (at(p, U"ШагОС")) indexed(next.NetStepFeedback);
            else if (at(p, U"ШагСм")) {
                if (const auto v = number(5)) next.NetStepBias = std::fabs(*v);
            } else if (at(p, U"ШагНа")) {
                if (const auto v = number(5)) next.NetStepInitialSum = std::fabs(*v);
            } else if (at(p, U"Темпе")) {
                if (const auto v0 = number(5)) {
                    const float v = std::fabs(*v0);
                    if (!(v > 0.0f)) {
                        out.temperatureInvalid = true;
                    } else if (next.NetCoolingStarted) {
                        if (static_cast<float>(nextStart - v) > 0.01f) {
                            nextStart = v;
                            next.NetCoolingStarted = false;
                            next.NetTemperature = v;
                        }
                    } else {
                        nextStart = v;
                        next.NetTemperature = v;
                    }
                }
            } else if (at(p, U"МетодИзмененияВесов(") && p + 21 < line.size() && line[p + 20] >= U'1' && line[p + 20] <= U'4') {
                const AnnealingValue value = valueOf(21);
                if (const auto v = take(value)) {
                    // A 16-bit integer as the project's other whole numbers are read: rounded, halves
                    // to even. Methods 1 to 5 exist; 0 is what a project saved before any run holds
                    // (no method chosen), which leaves the method read over as it is (a run's own at
                    // its re-read; a project opened is read over a fresh program's); any other
                    // number would name a method that changes nothing and is refused.
                    const std::optional<std::int16_t> method = roundedInt16(static_cast<double>(*v));
                    const std::string& text = value.text;
                    const auto refuse = [&](const std::string& what) {
                        if (out.faultNumber != 0) return;
                        out.faultNumber = 6;
                        out.faultDescription = projectLineFault(what, toUtf8(line));
                    };
                    if (!method)
                        refuse("Переполнение: значение \"" + text + "\" не умещается в поле.");
                    else if (!changeMethodAccepted(*method))
                        refuse("Недопустимое значение: метод изменения весов \"" + text + "\" вне принимаемого диапазона: " +
                               kChangeMethodRangeText + ".");
                    else if (*method != 0)
                        next.МетодИзмененияВесов[static_cast<std::size_t>(line[p + 20] - U'1')] = *method;
                }
            } else if (at(p, U"Коэфa")) {
                if (const auto v = number(5)) next.NetSmoothnessFactor = *v;
            } else if (at(p, U"Коэфb")) {
                if (const auto v = number(5)) next.NetRelativeErrorFactor = *v;
            } else if (at(p, U"Коэфc")) {
                if (const auto v = number(5)) next.NetAbsoluteErrorFactor = *v;
            } else if (at(p, U"КоэфИнерцииИн")) {
                if (const auto v = number(13)) next.NetInertiaIntensity = *v;
            } else if (at(p, U"КоэфИнерцииЭл")) {
                if (const auto v = number(13)) next.NetInertiaEllipticity = *v;
            } else if (at(p, U"КоэфИнерцииАзимПоY")) {
                if (const auto v = number(18)) next.NetInertiaAzimuthY = *v;
            } else if (at(p, U"КоэфИнерцииАз")) {
                if (const auto v = number(13)) next.NetInertiaAzimuth = *v;
            } else if (at(p, U"КоэфИнерцииОС")) {
                if (const auto v = number(13); v && !inertiaSuspended) next.NetInertiaFeedback = *v;
            } else if (at(p, U"ШагПо")) {
                if (const auto v = number(5)) next.NetStepSteepness = *v;
            } else if ((at(p, U"Пониз") || at(p, U"пониз")) && at(p + 1, U"онизить число циклов схождений")) {
                out.lowerRelaxation = true;
            }
            if (out.faultNumber != 0) {
                // Nothing of the file is taken: the run keeps the settings it had.
                out.stop = out.lowerRelaxation = out.temperatureInvalid = false;
                return out;
            }
        }
    }
    return commit();
}

}  // namespace sv
