// Draws the program's start-up picture, data/pictures/TRAMIN_SPLASH.png:
//   g++ -std=c++20 -fPIC scripts/make_splash.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_splash
//   QT_QPA_PLATFORM=offscreen /tmp/make_splash data/pictures/TRAMIN_SPLASH.png

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// Paints the image in layers, where each call covers what lies under it: sky, blocks with windows,
// falling line, ground strip, texts and frame. The order of the calls therefore decides what stays
// visible. The exit code is 2 without a path argument, 1 when saving fails and 0 on success.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) return 2;
    QImage image(420, 220, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(18, 52, 96));
    sky.setColorAt(1, QColor(44, 104, 160));
    p.fillRect(image.rect(), sky);

    // A row of buildings and machines: the assets the program keeps.
    p.setPen(Qt::NoPen);
    const int ground = 176;
    const struct { int x, w, h; } blocks[] = {{24, 46, 70}, {74, 30, 96}, {108, 58, 54}, {170, 26, 84}};
    for (const auto& b : blocks) {
        p.setBrush(QColor(230, 236, 244));
        p.drawRect(b.x, ground - b.h, b.w, b.h);
        p.setBrush(QColor(44, 104, 160));
        // The first block, 46 wide and 70 high, gets windows at y 114, 128, 142 and 156 and at x
        // 30, 42 and 54.
        for (int y = ground - b.h + 8; y < ground - 12; y += 14)
            for (int x = b.x + 6; x + 8 < b.x + b.w; x += 12) p.drawRect(x, y, 6, 8);
    }
    // A falling line of the value worn month by month.
    QPainterPath wear;
    wear.moveTo(214, 70);
    // The last point is (390, 166), so its dot of radius 5 ends above the ground at 176.
    for (int i = 1; i <= 8; ++i) wear.lineTo(214 + i * 22, 70 + i * 12);
    p.setPen(QPen(QColor(250, 196, 64), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wear);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 196, 64));
    for (int i = 0; i <= 8; i += 2) p.drawEllipse(QPointF(214 + i * 22, 70 + i * 12), 5, 5);

    p.fillRect(0, ground, image.width(), image.height() - ground, QColor(12, 34, 64));
    p.setPen(QColor(255, 255, 255));
    QFont title(QStringLiteral("DejaVu Sans"), 22, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(0, 8, image.width() - 16, 40), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("ТРАМИН+SQL"));
    QFont line(QStringLiteral("DejaVu Sans"), 11);
    p.setFont(line);
    p.drawText(QRect(16, ground, image.width() - 32, image.height() - ground), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Учет основных средств"));
    p.setPen(QColor(255, 255, 255, 140));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height; shrinking it
    // keeps the right and bottom edges inside the image.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
