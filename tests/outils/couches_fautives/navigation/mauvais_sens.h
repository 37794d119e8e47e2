#pragma once

#include "application/application.h"
