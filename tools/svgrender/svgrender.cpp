// svgrender IN.svg OUT.png SCALE            draws the picture at SCALE times its own size, so that the program's
//                                           smooth scaling down gives sharp pictures on high-DPI screens too
// svgrender IN.svg OUT.ico SIZE...          a Windows icon with one PNG-compressed image per square size
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

QImage draw(QSvgRenderer& svg, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSizeF picture = svg.defaultSize();
    picture.scale(size, Qt::KeepAspectRatio);
    const QRectF target((size.width() - picture.width()) / 2, (size.height() - picture.height()) / 2, picture.width(),
                        picture.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&painter, target);
    return image;
}

void putLe(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// ICO: a header, one directory entry per image, then the images; Windows Vista and later read PNG-coded images.
QByteArray icon(QSvgRenderer& svg, const QList<int>& sizes) {
    QList<QByteArray> images;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        draw(svg, QSize(size, size)).save(&buffer, "PNG");
        images.append(png);
    }
    QByteArray out;
    putLe(out, 0, 2);
    putLe(out, 1, 2); // an icon, not a cursor
    putLe(out, static_cast<quint32>(sizes.size()), 2);
    quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const quint32 side = sizes[i] >= 256 ? 0 : static_cast<quint32>(sizes[i]); // 0 stands for 256
        putLe(out, side, 1);
        putLe(out, side, 1);
        putLe(out, 0, 1);  // no palette
        putLe(out, 0, 1);  // reserved
        putLe(out, 1, 2);  // colour planes
        putLe(out, 32, 2); // bits per pixel
        putLe(out, static_cast<quint32>(images[i].size()), 4);
        putLe(out, offset, 4);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& image : images) {
        out.append(image);
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList args = QGuiApplication::arguments().mid(1);
    if (args.size() < 3) {
        std::fputs("usage: svgrender IN.svg OUT.png SCALE | svgrender IN.svg OUT.ico SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer svg(args[0]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "svgrender: %s: not a picture\n", qPrintable(args[0]));
        return 1;
    }
    QList<int> numbers;
    for (const QString& arg : args.mid(2)) {
        bool ok = false;
        const int n = arg.toInt(&ok);
        if (!ok || n < 1 || n > 4096) {
            std::fprintf(stderr, "svgrender: %s: not a size\n", qPrintable(arg));
            return 2;
        }
        numbers.append(n);
    }
    QFile out(args[1]);
    bool written = false;
    if (args[1].endsWith(QLatin1String(".ico"))) {
        written = out.open(QIODevice::WriteOnly) && out.write(icon(svg, numbers)) >= 0 && out.flush();
    } else if (numbers.size() == 1) {
        written = draw(svg, svg.defaultSize() * numbers[0]).save(args[1], "PNG");
    } else {
        std::fputs("svgrender: a PNG takes one scale\n", stderr);
        return 2;
    }
    if (!written) {
        std::fprintf(stderr, "svgrender: %s: cannot write\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
