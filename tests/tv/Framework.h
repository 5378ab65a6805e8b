// The fixture of the framework's suites: a fresh machine and application on
// a headless host, and readers of the text screen.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "host/Headless.h"
#include "support/ScreenText.h"
#include "tv/App.h"
#include "vga/Adapter.h"
#include "vga/Keyboard.h"

namespace tvtest {

// A fresh machine and application on a headless host without a script: once
// the queued input is used up, the host asks the program to end.
class Framework : public ::testing::Test {
 protected:
  void SetUp() override {
    vga::ResetAdapter();
    vga::ResetKeyboard();
    tv::UnitDrivers();
    app_ = std::make_unique<tv::TApplication>();
  }
  void TearDown() override { app_.reset(); }

  static std::string Row(int y, int x = 0, int n = 80) { return support::ScreenText(vga::TextScreen(), x, y, n); }
  static uint8_t Attr(int x, int y) { return vga::TextScreen()[y * 80 + x].Attr; }
  static void Keys(std::initializer_list<uint16_t> keys) {
    for (uint16_t k : keys) vga::PushKey(k);
  }
  static void Mouse(int x, int y, uint8_t buttons) {
    vga::PushMouse({static_cast<int16_t>(x), static_cast<int16_t>(y), buttons});
  }

  host::HeadlessHost host_;
  vga::ScopedHost scope_{&host_};
  std::unique_ptr<tv::TApplication> app_;
};

}  // namespace tvtest
