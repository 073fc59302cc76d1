#pragma once

// A unit of work that an active object runs on its thread.
class IAction {
public:
  virtual ~IAction() = default;
  virtual void execute() = 0;
};
