#pragma once
// The single export of a module library, under this plain C name.

#include <string>

#include "vardo/module.h"

#define VARDO_ENTRY_NAME "GetVardoModule"

using GetVardoModuleFunction = vardo::Module* (*)(const std::string& name);
