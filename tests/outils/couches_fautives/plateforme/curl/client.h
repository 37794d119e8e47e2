#pragma once
#include "linux/gtk.h"
