// Images of the Qt widget set: a QImage behind each image handle.
#pragma once

#include <QImage>

#include "components/WidgetSet.h"

inline QImage& QtImage(TImageHandle handle) { return *reinterpret_cast<QImage*>(handle); }
inline TImageHandle ImageHandle(QImage* image) { return reinterpret_cast<TImageHandle>(image); }
