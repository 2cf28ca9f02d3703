#pragma once
// What the network window keeps for training and recognition: the training set of the last
// start, the weights in memory, the state a continued run starts from, and the run in progress.
#include <QString>
#include <memory>

#include "engine/network/trainer.h"
#include "ui/core/busy_pointer.h"

class QThread;

struct NetworkTraining {
    sv::TrainingSet set;
    std::string setProject;  // the project the set was built for, with its result type
    sv::WeightSet weights;
    sv::TrainingMemory memory;
    std::unique_ptr<sv::TrainingRun> run;
    QThread* thread = nullptr;
    std::unique_ptr<BusyPointer> pointer;  // the arrow with the hourglass while the run lasts
    sv::Result<void> outcome;  // of the worker's loop
};
