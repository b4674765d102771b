#include "main/popup/window/displayable_html.h"

#include <QRegularExpression>

namespace qv {

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A class name Qt would reject: a digit first, or "-" and a digit.
bool needsPrefix(const QString& text, qsizetype at) {
    if (at >= text.size()) return false;
    if (isDigit(text[at])) return true;
    return text[at] == u'-' && at + 1 < text.size() && isDigit(text[at + 1]);
}

// One selector (the text before a "{"): ".3px" -> ".qv-3px", outside
// comments, quoted strings, attribute brackets and parentheses.
QString rewriteSelector(const QString& selector) {
    QString out;
    out.reserve(selector.size() + 8);
    QChar quote;
    int nesting = 0;
    for (qsizetype i = 0; i < selector.size(); ++i) {
        const QChar c = selector[i];
        if (quote.isNull() && c == u'/' && i + 1 < selector.size() && selector[i + 1] == u'*') {
            const qsizetype end = selector.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? selector.size() : end + 2;
            out += selector.mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        out += c;
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[' || c == u'(') {
            ++nesting;
        } else if ((c == u']' || c == u')') && nesting > 0) {
            --nesting;
        } else if (c == u'.' && nesting == 0 && needsPrefix(selector, i + 1)) {
            out += QLatin1String(kDigitClassPrefix);
        }
    }
    return out;
}

// A style sheet: the text before each "{" is a selector; declarations (up to
// ";" or "}") and comments are copied as they are.
QString rewriteStyleSheet(const QString& css) {
    QString out;
    out.reserve(css.size() + 64);
    qsizetype segment = 0;
    for (qsizetype i = 0; i < css.size(); ++i) {
        const QChar c = css[i];
        if (c == u'/' && i + 1 < css.size() && css[i + 1] == u'*') {
            const qsizetype end = css.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? css.size() - 1 : end + 1;
            continue;
        }
        if (c == u'{') {
            out += rewriteSelector(css.mid(segment, i - segment));
            out += c;
            segment = i + 1;
        } else if (c == u'}' || c == u';') {
            out += css.mid(segment, i - segment + 1);
            segment = i + 1;
        }
    }
    out += css.mid(segment);
    return out;
}

// A class attribute's value: each name that needs it gets the prefix.
QString rewriteClassList(const QString& value) {
    QString out;
    out.reserve(value.size() + 8);
    bool atNameStart = true;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (atNameStart && !c.isSpace() && needsPrefix(value, i)) out += QLatin1String(kDigitClassPrefix);
        atNameStart = c.isSpace();
        out += c;
    }
    return out;
}

// Every class attribute inside one tag.
QString rewriteTag(const QString& tag) {
    static const QRegularExpression classAttribute(
        QStringLiteral(R"((\sclass\s*=\s*)("[^"]*"|'[^']*'|[^\s"'>]+))"), QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype copied = 0;
    for (auto it = classAttribute.globalMatch(tag); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += tag.mid(copied, m.capturedStart(2) - copied);
        QString value = m.captured(2);
        if (value.startsWith(u'"') || value.startsWith(u'\'')) {
            out += value.front() + rewriteClassList(value.mid(1, value.size() - 2)) + value.back();
        } else {
            out += rewriteClassList(value);
        }
        copied = m.capturedEnd(2);
    }
    out += tag.mid(copied);
    return out;
}

// An <img> whose picture the view never loads (any address with a scheme
// other than file: or data:, such as the online banner's). It would only take
// room (its width and height), so it is left out of what is shown.
bool isRemotePicture(const QString& tag) {
    static const QRegularExpression image(QStringLiteral(R"(^<img\b)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression source(
        QStringLiteral(R"(\ssrc\s*=\s*["']?\s*([A-Za-z][A-Za-z0-9+.\-]*):)"), QRegularExpression::CaseInsensitiveOption);
    if (!image.match(tag).hasMatch()) return false;
    const QRegularExpressionMatch m = source.match(tag);
    if (!m.hasMatch()) return false;
    const QString scheme = m.captured(1).toLower();
    return scheme != QLatin1String("file") && scheme != QLatin1String("data");
}

}  // namespace

QString displayableHtml(const QString& html) {
    static const QRegularExpression tagOrStyle(
        QStringLiteral(R"((<style\b[^>]*>)(.*?)(</style\s*>)|<[A-Za-z][^>]*>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString out;
    out.reserve(html.size() + 256);
    qsizetype copied = 0;
    for (auto it = tagOrStyle.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += html.mid(copied, m.capturedStart() - copied);
        if (m.capturedLength(1) > 0) {
            out += rewriteTag(m.captured(1)) + rewriteStyleSheet(m.captured(2)) + m.captured(3);
        } else if (!isRemotePicture(m.captured(0))) {
            out += rewriteTag(m.captured(0));
        }
        copied = m.capturedEnd();
    }
    out += html.mid(copied);
    return out;
}

}  // namespace qv
