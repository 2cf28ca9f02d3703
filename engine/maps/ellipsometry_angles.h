#pragma once
// The angle literals of the ellipsometric map rules (not full-precision π: the rules have always
// used these), shared by the per-pixel rules and their row kernels.
namespace sv::ellipsometry {

constexpr double kPi = 3.14159265;
constexpr double kTwoPi = 6.2831853;
constexpr double kSixth = 1.04719755;          // π/3: one hue sector
constexpr double kQuarterTurn = 1.570796325;   // Psi of an infinite tangent
constexpr double kThreeQuarterTurn = 4.712388975;
constexpr double kGreyFourFrames = 81.16902106961575;  // 255 / kPi: the four-frame grey below π/2

}  // namespace sv::ellipsometry
