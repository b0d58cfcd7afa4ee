/*
 * Checks how SVG files are measured and drawn, and that drawing one reaches nothing outside it.
 * Each test writes small drawings into its own temporary folder and passes their paths to
 * SVGImage, which scans the root tag for size attributes, works out a natural size and makes
 * bitmaps from it. A solid red box serves as the usual drawing, so one pixel tells whether it was
 * drawn. A local socket stands by to notice network access.
 */
#include "media/svg_image.h"

#include "support/temp_dir.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace glimra {
namespace {

using test::TempDir;

// A listening local socket that tells whether anyone connected to it.
class LocalListener {
public:
    // The zeroed address asks for port 0, so the kernel picks a free port and getsockname() reads
    // it back. If a step fails, m_port stays 0, which the test using this class must check.
    LocalListener() {
        // Non-blocking, so that accept() in wasContacted() returns at once when nobody has
        // connected instead of hanging the test.
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(m_fd, 8) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~LocalListener() { ::close(m_fd); }
    int port() const { return m_port; }
    // The kernel completes connections into the listen queue by itself, so one made during an
    // earlier render is still found here. Each call takes one connection off the queue.
    bool wasContacted() const {
        const int client = ::accept(m_fd, nullptr, nullptr);
        if (client < 0) return false;
        ::close(client);
        return true;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

const char* kRedBox20x10 =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10"><rect width="20" height="10" fill="#f00"/></svg>)";

TEST(SvgImage, SizeAttributesAreFoundOnlyInTheRootTag) {
    TempDir dir;
    struct Case {
        const char* name;
        QByteArray text;
        bool expected;
    };
    // The tag name matches in any case, but the attribute names must be spelled exactly, and the
    // root tag must be closed by a bracket. The byte \xE9 is not valid UTF-8, so the search has to
    // cope with text in other encodings.
    const std::vector<Case> cases{
        {"width", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="5"/>)", true},
        {"viewBox", kRedBox20x10, true},
        {"capital root tag", R"(<SVG width="10">)", true},
        {"capital W does not count", R"(<svg Width="10" Height="5" ViewBox="0 0 1 1">)", false},
        {"namespace only", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="9" height="9"/></svg>)", false},
        {"size only in a child", R"(<svg><rect width="9"/></svg>)", false},
        {"no closing bracket", R"(<svg width="10" height="5")", false},
        {"nothing after the tag name", "<svg", false},
        {"no svg tag", "<html width=\"1\">", false},
        {"Latin-1 text", QByteArray("<svg width=\"1\" title=\"caf\xE9\">"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SVGImage::svgHasSizeAttributes(dir.write(QStringLiteral("t.svg"), c.text)), c.expected);
    }
    EXPECT_FALSE(SVGImage::svgHasSizeAttributes(dir.file(QStringLiteral("missing.svg"))));
}

TEST(SvgImage, NaturalSizeComesFromTheDrawingOr1024WithoutSizeAttributes) {
    TempDir dir;
    struct Case {
        const char* name;
        QByteArray text;
        std::optional<QSizeF> expected;
    };
    // With only a width, the viewBox supplies the ratio: 100 wide at 20:10 gives a height of 50.
    // An inch counts as 96 pixels, so 1 by 0.5 inches is 96 by 48. The unsized drawing gets the
    // 1024 square even though its rectangle is 3000 wide.
    const std::vector<Case> cases{
        {"viewBox", kRedBox20x10, QSizeF(20, 10)},
        {"width and height", R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="40"/>)", QSizeF(30, 40)},
        {"width and viewBox", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" viewBox="0 0 20 10"/>)",
         QSizeF(100, 50)},
        {"inches", R"(<svg xmlns="http://www.w3.org/2000/svg" width="1in" height="0.5in"/>)", QSizeF(96, 48)},
        {"unsized wide drawing",
         R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="3000" height="10" fill="red"/></svg>)",
         QSizeF(1024, 1024)},
        {"zero size", R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0"/>)", std::nullopt},
        {"too large", R"(<svg xmlns="http://www.w3.org/2000/svg" width="70000" height="10"/>)", std::nullopt},
        {"not a drawing", "<svg width=\"10\" height=\"10\">", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QStringLiteral("n.svg"), c.text);
        EXPECT_EQ(SVGImage::pixelSize(path), c.expected);
        // Without a natural size there is nothing to scale, so preview() and render() must refuse
        // the same files.
        if (!c.expected) {
            EXPECT_FALSE(SVGImage::preview(path, 128));
            EXPECT_TRUE(SVGImage::render(path, 1.0).isNull());
        }
    }
}

TEST(SvgImage, PreviewIsABitmapUpTo512AndTheDrawingAbove) {
    TempDir dir;
    const QString box = dir.write(QStringLiteral("box.svg"), kRedBox20x10);
    // The longer side is fitted to the request: 20 by 10 grows 6.4 times to 128 by 64. At this
    // size the result carries no drawing, and its size is that of the bitmap.
    auto preview = SVGImage::preview(box, 128);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->bitmap.size(), QSize(128, 64));
    EXPECT_EQ(preview->size, QSizeF(128, 64));
    EXPECT_FALSE(preview->vector);
    EXPECT_EQ(preview->bitmap.pixelColor(64, 32), QColor(255, 0, 0));

    // Above the limit, size is the natural 20 by 10, and the drawing comes along with a bitmap
    // whose longer side is 1600.
    preview = SVGImage::preview(box, 1600);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->size, QSizeF(20, 10));
    EXPECT_EQ(preview->bitmap.size(), QSize(1600, 800));
    ASSERT_TRUE(preview->vector);
    EXPECT_EQ(preview->vector->rasterize(QSize(40, 20), QSizeF(20, 10)).pixelColor(20, 10), QColor(255, 0, 0));

    // The bitmap stops growing at 2048 on its longer side, whatever larger size is asked for.
    preview = SVGImage::preview(box, 4096);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->bitmap.size(), QSize(2048, 1024));

    const QString unsized = dir.write(QStringLiteral("unsized.svg"),
                                      R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="3000" height="10"/></svg>)");
    preview = SVGImage::preview(unsized, 128);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->bitmap.size(), QSize(128, 128));
}

TEST(SvgImage, RenderScalesTheNaturalSizeAndRoundsHalvesUp) {
    TempDir dir;
    const QString box = dir.write(QStringLiteral("box.svg"), kRedBox20x10);
    const QImage doubled = SVGImage::render(box, 2.0);
    EXPECT_EQ(doubled.size(), QSize(40, 20));
    EXPECT_EQ(doubled.pixelColor(39, 19), QColor(255, 0, 0));

    const auto document = SvgDocument::load(box);
    ASSERT_TRUE(document);
    // 0.4 would round to 0, so a side is raised to at least one pixel. 2.5 becomes 3, where
    // rounding halves to even would give 2.
    EXPECT_EQ(SVGImage::rasterize(*document, {20, 10}, 0.4, 0.4).size(), QSize(1, 1));
    EXPECT_EQ(SVGImage::rasterize(*document, {20, 10}, 2.5, 2.5).size(), QSize(3, 3));
    // 70000 by 10 is just 700,000 pixels, so here the length of the side is what gets refused. The
    // last case has 65536 times 65536, over four billion pixels.
    EXPECT_TRUE(SVGImage::rasterize(*document, {20, 10}, 70000, 10).isNull());
    EXPECT_TRUE(SVGImage::rasterize(*document, {20, 10}, qInf(), 10).isNull());
    EXPECT_TRUE(SVGImage::rasterize(*document, {20, 10}, 65536, 65536).isNull()) << "beyond the pixel limit";
}

TEST(SvgImage, NeverReadsOtherFilesOrTheNetwork) {
    TempDir dir;
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString redPng = dir.file(QStringLiteral("red.png"));
    red.save(redPng);
    dir.write(QStringLiteral("secret.txt"), "secret text");
    const LocalListener server;
    // With port 0 the URLs would lead nowhere, and the network check below would pass without
    // testing anything.
    ASSERT_NE(server.port(), 0);
    const QString http = QStringLiteral("http://127.0.0.1:%1/red.png").arg(server.port());

    // The root tag is left open for a body and a closing tag to follow. The xlink and xi prefixes
    // are declared here because some bodies use them and would otherwise not be well-formed XML.
    const QString header = QStringLiteral(
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
        R"(xmlns:xi="http://www.w3.org/2001/XInclude" width="10" height="10">)");
    const QStringList bodies{
        QStringLiteral(R"(<image href="red.png" width="10" height="10"/>)"),
        QStringLiteral(R"(<image xlink:href="file://%1" width="10" height="10"/>)").arg(redPng),
        QStringLiteral(R"(<image href="%1" width="10" height="10"/>)").arg(http),
        QStringLiteral(R"(<use href="other.svg#box"/>)"),
        QStringLiteral(R"(<text y="5"><xi:include href="secret.txt" parse="text"/></text>)"),
        QStringLiteral(R"(<style>@import url("%1");</style><rect width="10" height="10"/>)").arg(http),
    };
    dir.write(QStringLiteral("other.svg"),
              R"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="box" width="10" height="10" fill="red"/></svg>)");
    for (const QString& body : bodies) {
        SCOPED_TRACE(body.toStdString());
        // The drawing lies beside red.png, other.svg and secret.txt, so a relative reference that
        // was followed would find a real file.
        const QString path = dir.write(QStringLiteral("refs.svg"), (header + body + QStringLiteral("</svg>")).toUtf8());
        const QImage image = SVGImage::render(path, 1.0);
        // Refusing the whole file is as good an outcome as drawing it without the reference, so a
        // null image passes.
        if (!image.isNull()) {
            EXPECT_NE(image.pixelColor(5, 5), QColor(255, 0, 0));
        }
        EXPECT_FALSE(server.wasContacted());
    }
}

TEST(SvgImage, DataUrlsInsideTheFileStillDraw) {
    TempDir dir;
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
    }
    // The 4 by 4 picture is stretched over the whole 10 by 10 drawing, so the pixel at (5, 5) is
    // red only if the embedded data was decoded.
    const QByteArray svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                           R"(<image href="data:image/png;base64,)" +
                           png.toBase64() + R"(" width="10" height="10" preserveAspectRatio="none"/></svg>)";
    const QImage image = SVGImage::render(dir.write(QStringLiteral("inline.svg"), svg), 1.0);
    EXPECT_EQ(image.pixelColor(5, 5), QColor(255, 0, 0));
}

}  // namespace
}  // namespace glimra
