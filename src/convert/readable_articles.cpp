/*
 * Formats each index item as the converter would, in Monolingual style, and counts it readable
 * when it yields meanings, grammar or details; dictd articles are formatted whole, StarDict ones
 * part by part as starDictParts splits them.
 */
#include "convert/readable_articles.h"

#include "common/text.h"
#include "convert/article_format.h"
#include "convert/convert_error.h"
#include "convert/stardict_reader.h"

namespace qv::convert {

namespace {

bool hasText(const ArticleParts& parts) {
    return !parts.meanings.empty() || !parts.grammar.empty() || !parts.details.empty();
}

bool articleHasText(const DictionaryData& data, const IndexItem& item) {
    const std::u16string headword = fromUtf8(item.key);
    const std::string_view article = data.article(item);
    if (data.format == DictionaryFormat::Dictd)
        return hasText(formatPlainArticle(fromUtf8(article), headword, ArticleStyle::Monolingual));
    // Any one part that formats to text is enough.
    for (const auto& [type, bytes] : starDictParts(article, data.sameTypeSequence))
        if (hasText(formatStarDictPart(type, fromUtf8(bytes), headword, ArticleStyle::Monolingual))) return true;
    return false;
}

}  // namespace

void requireReadableArticles(const DictionaryData& data, const std::string& sourcePath) {
    for (const IndexItem& item : data.items)
        if (articleHasText(data, item)) return;
    // With no items at all the count reads "0 articles"; only a count of exactly 1 takes the
    // singular.
    throw ConvertError(sourcePath + ": no article has text Quorvane can show (" + std::to_string(data.items.size()) +
                       (data.items.size() == 1 ? " article is a picture, a sound or empty)"
                                               : " articles are pictures, sounds or empty)"));
}

}  // namespace qv::convert
