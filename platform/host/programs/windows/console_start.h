// A run in the Windows console.
#pragma once
#include <string>

#include "platform/host/programs/frontend_start.h"

// Refuses to open, with a message that points to --png, and lends the frontend of its
// HeadlessStart.
class ConsoleStart : public FrontendStart {
 public:
  bool Open(std::string& problem) override {
    problem = "this build shows no console display; use --png OUT.png";
    return false;
  }
  Frontend& frontend() override { return none_.frontend(); }

 private:
  HeadlessStart none_;
};
