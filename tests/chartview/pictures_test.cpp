#include "chartview/pictures.h"

#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace zunel::chartview;

namespace {

struct Picture {
    QString name;
    std::function<QImage(QSize)> make;
};

std::vector<Picture> allPictures() {
    std::vector<Picture> out;
    for (int state = 1; state <= pictures::kBurnerStateCount; ++state)
        out.push_back({QStringLiteral("state %1").arg(state),
                       [state](QSize size) { return pictures::burnerState(state, size); }});
    for (const char* name :
         {"Olej", "Gaz", "Prad", "PalnikImg", "GrodzImg", "PrzewietrzanieImg", "RegulacjaMocyImg"}) {
        const QString text = QLatin1String(name);
        out.push_back({text, [text](QSize size) { return pictures::byName(text, size); }});
    }
    out.push_back({QStringLiteral("list entry"), &pictures::listEntry});
    out.push_back({QStringLiteral("chamber"), &pictures::chamber});
    return out;
}

int paintedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0 && image.pixel(x, y) != qRgb(255, 255, 255)) ++count;
    return count;
}

// Share of pixels in which two images of the same size differ noticeably.
double difference(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q)) >
                48)
                ++differing;
        }
    return double(differing) / (a.width() * a.height());
}

TEST(Pictures, EveryPictureFillsItsSizeAndLooksLikeNoOther) {
    const std::vector<Picture> pictures = allPictures();
    const QSize size(64, 64);
    std::vector<QImage> images;
    for (const Picture& picture : pictures) {
        const QImage image = picture.make(size);
        ASSERT_EQ(image.size(), size) << picture.name.toStdString();
        // Not a blank, not a solid block: a drawing covers a fair part of the square.
        const int painted = paintedPixels(image);
        EXPECT_GT(painted, size.width() * size.height() / 8) << picture.name.toStdString();
        EXPECT_LT(painted, size.width() * size.height()) << picture.name.toStdString();
        images.push_back(image);
    }
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_GT(difference(images[i], images[j]), 0.03)
                << pictures[i].name.toStdString() << " vs " << pictures[j].name.toStdString();
}

TEST(Pictures, BurnerStatesShareTheBurnerAndDifferInTheSign) {
    const QSize size(100, 100);
    const QImage ready = pictures::burnerState(1, size);
    for (int state = 2; state <= pictures::kBurnerStateCount; ++state) {
        const QImage other = pictures::burnerState(state, size);
        // The burner in the lower left is the same red burner in every state ...
        EXPECT_EQ(ready.copy(4, 70, 36, 24), other.copy(4, 70, 36, 24)) << state;
        // ... the sign in the upper right tells the states apart.
        EXPECT_GT(difference(ready.copy(50, 0, 50, 45), other.copy(50, 0, 50, 45)), 0.05) << state;
    }
}

TEST(Pictures, OddRequestsGiveEmptyImagesAndOtherShapesKeepProportions) {
    EXPECT_TRUE(pictures::burnerState(0, QSize(32, 32)).isNull());
    EXPECT_TRUE(pictures::burnerState(8, QSize(32, 32)).isNull());
    EXPECT_TRUE(pictures::byName(QStringLiteral("FooterImage"), QSize(32, 32)).isNull());
    EXPECT_TRUE(pictures::gasHeating(QSize(0, 32)).isNull());
    EXPECT_TRUE(pictures::chamber(QSize()).isNull());

    // A wide request centres the square drawing: the side strips stay transparent.
    const QImage wide = pictures::oilHeating(QSize(200, 100));
    ASSERT_EQ(wide.size(), QSize(200, 100));
    EXPECT_EQ(paintedPixels(wide.copy(0, 0, 50, 100)), 0);
    EXPECT_EQ(paintedPixels(wide.copy(150, 0, 50, 100)), 0);
    EXPECT_GT(paintedPixels(wide.copy(50, 0, 100, 100)), 1000);
}

TEST(Chamber, NinePointsSitOnTheBoxAsNumbered) {
    const QRectF rect(88, 69, 545, 452);
    const auto p = pictures::chamberPoints(rect);
    enum { BackTL, BackTR, FrontTL, FrontTR, Centre, BackBL, BackBR, FrontBL, FrontBR };
    for (const QPointF& point : p)
        EXPECT_TRUE(rect.contains(point)) << point.x() << "," << point.y();
    // Top corners above bottom ones, left corners left of right ones, on both faces.
    for (auto [top, bottom] : {std::pair{BackTL, BackBL}, std::pair{BackTR, BackBR},
                               std::pair{FrontTL, FrontBL}, std::pair{FrontTR, FrontBR}})
        EXPECT_LT(p[top].y(), p[bottom].y()) << top;
    for (auto [left, right] : {std::pair{BackTL, BackTR}, std::pair{BackBL, BackBR},
                               std::pair{FrontTL, FrontTR}, std::pair{FrontBL, FrontBR}})
        EXPECT_LT(p[left].x(), p[right].x()) << left;
    // Perspective: the back face is the smaller one.
    EXPECT_LT(p[BackTR].x() - p[BackTL].x(), p[FrontTR].x() - p[FrontTL].x());
    EXPECT_LT(p[BackBL].y() - p[BackTL].y(), p[FrontBL].y() - p[FrontTL].y());
    // The centre lies inside both faces' spans.
    EXPECT_GT(p[Centre].x(), std::max(p[BackTL].x(), p[FrontTL].x()));
    EXPECT_LT(p[Centre].x(), std::min(p[BackTR].x(), p[FrontTR].x()));
    EXPECT_GT(p[Centre].y(), std::max(p[BackTL].y(), p[FrontTL].y()));
    EXPECT_LT(p[Centre].y(), std::min(p[BackBL].y(), p[FrontBL].y()));
}

TEST(Chamber, PaintingReturnsWherePointsWereDrawn) {
    // Painted off the origin and stretched, as on the settings page.
    QImage page(757, 562, QImage::Format_ARGB32);
    page.fill(Qt::black);
    const QRectF rect(88, 69, 545, 452);
    std::array<QPointF, pictures::kChamberPointCount> points;
    {
        QPainter painter(&page);
        points = pictures::paintChamber(painter, rect);
    }
    EXPECT_EQ(points, pictures::chamberPoints(rect));
    // Nothing outside the rectangle is touched.
    EXPECT_EQ(page.pixel(40, 40), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(700, 540), qRgb(0, 0, 0));
    // Each point is marked by a white disc: white pixels surround the returned position.
    for (const QPointF& point : points) {
        int white = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx)
                if (page.pixel(point.toPoint() + QPoint(dx, dy)) == qRgb(255, 255, 255)) ++white;
        EXPECT_GT(white, 150) << point.x() << "," << point.y();
    }
}

} // namespace
