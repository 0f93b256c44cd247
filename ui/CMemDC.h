// An off-screen drawing surface over a target painter. Everything drawn through
// it lands in an image the size of the target's clip box, which is copied to the
// target in one block when the surface is destroyed, so a repaint never shows
// half-drawn states. On a printer it draws straight onto the target.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

class CMemDC {
public:
    // box is the target's clip box in the target's coordinates; drawing through
    // the surface uses those same coordinates.
    CMemDC(QPainter& target, const QRect& box);
    ~CMemDC();

    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    QPainter& Painter() { return direct ? target : memory; }
    QPainter* operator->() { return &Painter(); }

private:
    QPainter& target;
    QRect box;
    bool direct;
    QImage image;
    QPainter memory;
};
