#pragma once
#include "plateforme/linux/gtk.h"
