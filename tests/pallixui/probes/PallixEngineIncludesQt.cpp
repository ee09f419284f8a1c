// Built against the instrument engine alone: Qt's headers must not be reachable.
#include "pallix/engine/Control.h"
#include <QWidget>
