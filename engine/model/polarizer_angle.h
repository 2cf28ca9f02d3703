#pragma once
// The polarizer angle of an object, in radians. Until it is set the object holds the "not set"
// marker (1001, the value a fresh object and a cleared one carry), and the marker is no angle:
// every reader gets the angle through `inForce()`, which gives nothing while it is not set, so
// that no map, table, window or tool can compute with the marker by reading it as a number.
#include <optional>

namespace sv {

// The value the polarizer angle holds while it has not been set.
constexpr double kPolarizerAngleNotSet = 1001.0;
// The angle the polarizer-angle window stores as soon as it opens (π/4 in the program's decimals).
constexpr double kPolarizerAngleOnOpening = 0.7853981625;

class PolarizerAngle {
public:
    PolarizerAngle() = default;
    // Storing an angle sets it; storing the marker clears it.
    PolarizerAngle(double radians) : stored_(radians) {}  // NOLINT(google-explicit-constructor): o.Angle = 0.5

    // The angle, or nothing while it is not set.
    std::optional<double> inForce() const
    {
        if (stored_ == kPolarizerAngleNotSet) return std::nullopt;
        return stored_;
    }
    bool isSet() const { return stored_ != kPolarizerAngleNotSet; }
    void clear() { stored_ = kPolarizerAngleNotSet; }

private:
    double stored_ = kPolarizerAngleNotSet;
};

}  // namespace sv
