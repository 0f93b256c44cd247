/*
 * Construction redirects painting to an image and destruction copies it back, so the target
 * painter must stay active until then.
 */
#include "CMemDC.h"

#include <QPaintDevice>

namespace {

bool IsPrinter(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    return device != nullptr && device->devType() == QInternal::Printer;
}

}  // namespace

CMemDC::CMemDC(QPainter& painter, const QRect& area)
    : target(painter), box(area), direct(IsPrinter(target) || box.isEmpty())
{
    if (direct)
        return;
    const qreal ratio = target.device()->devicePixelRatioF();
    // At ratio 2, a 100 by 50 box gets 200 by 100 pixels.
    image = QImage(box.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    memory.begin(&image);
    memory.setFont(target.font());
    // Maps the box's corner, say (30, 40), to image point (0, 0).
    memory.translate(-box.topLeft());
}

CMemDC::~CMemDC()
{
    if (direct)
        return;
    memory.end();
    target.drawImage(box.topLeft(), image);
}
