// FakeInputSynthesizer: scripted trust and held modifiers; records the key strokes typed.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "platform/input_synthesizer.h"

namespace ravelstash {

class FakeInputSynthesizer : public InputSynthesizer {
 public:
  struct Stroke {
    std::uint16_t keyCode;
    std::uint32_t modifierFlags;
    std::chrono::steady_clock::time_point at;
  };

  // `clock` stamps each stroke, normally the fake queue's virtual time.
  explicit FakeInputSynthesizer(std::function<std::chrono::steady_clock::time_point()> clock)
      : clock_(std::move(clock)) {}

  bool isTrusted() override {
    ++trustChecks;
    return trusted;
  }
  std::uint32_t currentModifierFlags() override { return heldFlags; }
  bool postKeyStroke(std::uint16_t keyCode, std::uint32_t modifierFlags) override {
    if (!canPost) return false;
    strokes.push_back({keyCode, modifierFlags, clock_()});
    return true;
  }

  bool trusted = true;
  int trustChecks = 0;
  bool canPost = true;
  std::uint32_t heldFlags = 0;
  std::vector<Stroke> strokes;

 private:
  std::function<std::chrono::steady_clock::time_point()> clock_;
};

}  // namespace ravelstash
