#pragma once

// Indexes of the small image list that server rows and trace hops share: a
// grey dot before any measurement, then green, yellow or red against the
// user's limits.
namespace StateImage {
constexpr int kNeutral = 4;
constexpr int kGreen = 14;
constexpr int kYellow = 15;
constexpr int kRed = 16;
}  // namespace StateImage
