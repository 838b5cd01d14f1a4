// The screen services on a TextScreen model, for every machine that keeps
// one: the simulated machine looks at it, the Linux machine draws it, the
// DOS machine shows it through the BIOS as it is written.
#pragma once

#include "machine/machine_services.h"
#include "machine/text_screen.h"

namespace minutemark {

class ScreenModelServices : public MachineServices {
 public:
  void ClearScreen() override { screen_.Clear(); }
  void MoveCursor(int row, int column) override { screen_.MoveCursor(row, column); }
  void WriteText(TextView text, Ending ending) override { screen_.WriteText(text, ending); }

  const TextScreen& screen() const { return screen_; }

 protected:
  explicit ScreenModelServices(ScreenEcho* echo = nullptr) : screen_(echo) {}
  ~ScreenModelServices() = default;

 private:
  TextScreen screen_;
};

}  // namespace minutemark
