#pragma once
// The weights of the weighted-sum brightness rule as `project` and `train` print them: per object,
// each weight as the program holds it (its shortest exact text), and only the weights a frame of
// the object is read with.
#include <iostream>
#include <string>

#include "engine/core/number_format.h"
#include "engine/network/network_settings.h"
#include "engine/network/training_set.h"

namespace sv::cli {

inline void printObjectWeights(int object, float red, float green, float blue)
{
    const std::string p = "object" + std::to_string(object) + ".BrightnessWeight";
    std::cout << p << "Red=" << formatShortest(red) << '\n'
              << p << "Green=" << formatShortest(green) << '\n'
              << p << "Blue=" << formatShortest(blue) << '\n';
}

// The weights each object of a built set was read with; with `answeredOnly`, only those of the
// objects whose project keeps none (the --weights answer), the others having been printed as the
// project holds them.
inline void printWeightsRead(const TrainingSet& set, const NetworkSettings& net, bool answeredOnly)
{
    for (std::size_t i = 0; i < set.objects.size(); ++i) {
        const int n = static_cast<int>(i + 1);
        const std::optional<GreyRule>& w = set.objects[i].weightedSum;
        if (!w || (answeredOnly && n <= net.ReferenceObjectCount && net.reference(n).BrightnessWeightsGiven)) continue;
        printObjectWeights(n, w->kR, w->kG, w->kB);
    }
}

}  // namespace sv::cli
