// Built against the visibility engine alone: Qt's headers must not be reachable.
#include "orvel/engine/Control.h"
#include <QWidget>
