// The library's exception type is part of the public API.
#pragma once

#include "tessela/error.h"
