#pragma once
// The shapes laid over the result map (selection frame, rim markers, outline pieces, the marker
// square) as the pixels they cover.
class QPainter;

// Draws with the painter's pen the border of a shape covering `width` x `height` screen pixels from
// (left, top): a shape of one pixel is that pixel, one pixel wide or high a line, and any larger
// one the frame of those pixels. Nothing for an empty shape.
void drawShapeBorder(QPainter& p, int left, int top, int width, int height);
