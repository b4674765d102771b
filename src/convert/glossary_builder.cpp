#include "convert/glossary_builder.h"

#include <algorithm>

#include "common/casefold.h"
#include "common/glossary_headword.h"
#include "convert/markup_text.h"

namespace qv::convert {

namespace {

void addUnique(std::vector<std::u16string>& list, std::u16string&& item) {
    if (item.empty()) return;
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

void appendJoined(std::u16string& out, const std::vector<std::u16string>& items, std::u16string_view separator,
                  bool& first) {
    for (const std::u16string& item : items) {
        if (!first) out += separator;
        appendEscaped(out, item);
        first = false;
    }
}

}  // namespace

bool GlossaryBuilder::addArticle(std::u16string_view headword, ArticleParts parts, SourcePlace place,
                                 std::size_t article, bool pointedTo) {
    std::u16string word = glossaryHeadword(headword);
    if (word.empty()) return false;
    auto [it, added] = byFoldedHeadword_.try_emplace(foldCase(word), entries_.size());
    if (added) entries_.push_back(Entry{std::move(word), place, {}, {}, {}, {}, {}, {}, false});
    if (pointedTo) pointedArticles_[article] = PointedArticle{it->second, parts.meanings, parts.grammar};
    Entry& e = entries_[it->second];
    if (style_ == ArticleStyle::Monolingual && !e.meanings.empty()) {
        // A defining entry keeps its first definition in field 1; a later
        // article starts its own line in field 3 with its definition.
        for (auto& m : parts.meanings) addUnique(e.details, std::move(m));
    } else {
        for (auto& m : parts.meanings) addUnique(e.meanings, std::move(m));
    }
    for (auto& g : parts.grammar) addUnique(e.grammar, std::move(g));
    for (auto& d : parts.details) addUnique(e.details, std::move(d));
    for (auto& w : parts.synonyms) addUnique(e.synonyms, std::move(w));
    for (auto& w : parts.seeAlso) addUnique(e.seeAlso, std::move(w));
    return true;
}

bool GlossaryBuilder::addPointer(std::u16string_view word, std::size_t article, SourcePlace place) {
    const auto target = pointedArticles_.find(article);
    std::u16string headword = glossaryHeadword(word);
    if (target == pointedArticles_.end() || headword.empty()) return false;
    const std::size_t targetIndex = target->second.entry;
    auto [it, added] = byFoldedHeadword_.try_emplace(foldCase(headword), entries_.size());
    if (added) entries_.push_back(Entry{std::move(headword), place, {}, {}, {}, {}, {}, {}, true});
    if (it->second == targetIndex || entries_[targetIndex].synonym) return true;
    Entry& e = entries_[it->second];
    if (std::find(e.targets.begin(), e.targets.end(), targetIndex) == e.targets.end()) e.targets.push_back(targetIndex);
    if (e.synonym) {
        // Only this article's text, not that of other articles under the same headword.
        for (const auto& m : target->second.meanings) addUnique(e.meanings, std::u16string(m));
        for (const auto& g : target->second.grammar) addUnique(e.grammar, std::u16string(g));
    }
    return true;
}

std::size_t GlossaryBuilder::entryCount() const { return entries_.size(); }

void GlossaryBuilder::appendFields(std::u16string& out, const Entry& e) const {
    auto appendTargetNames = [&](std::u16string_view label) {
        out += label;
        for (std::size_t k = 0; k < e.targets.size(); ++k) {
            if (k) out += u", ";
            appendEscaped(out, entries_[e.targets[k]].headword);
        }
    };
    bool first = true;
    if (!e.synonym) {
        appendJoined(out, e.meanings, u", ", first);
        out += u'|';
        first = true;
        appendJoined(out, e.grammar, u"; ", first);
        out += u'|';
        first = true;
        appendJoined(out, e.details, u"<br>", first);
        for (const auto* list : {&e.synonyms, &e.seeAlso}) {
            if (list->empty()) continue;
            out += first ? u"" : u"<br>";
            out += list == &e.synonyms ? (list->size() == 1 ? u"Synonym: " : u"Synonyms: ") : u"See: ";
            bool firstWord = true;
            appendJoined(out, *list, u", ", firstWord);
            first = false;
        }
        if (!e.targets.empty()) appendTargetNames(first ? u"Also in: " : u"<br>Also in: ");
        return;
    }
    // Only a pointer: the meanings and grammar of the articles it points to, and their headwords.
    appendJoined(out, e.meanings, u", ", first);
    out += u'|';
    first = true;
    appendJoined(out, e.grammar, u"; ", first);
    out += u'|';
    appendTargetNames(u"Main entry: ");
}

GlossaryBuilder::Composed GlossaryBuilder::compose(std::u16string_view title, std::u16string_view language) const {
    Composed c;
    std::size_t estimate = title.size() + language.size() + 2;
    for (const Entry& e : entries_) {
        estimate += e.headword.size() + 5;
        for (const auto& v : {&e.meanings, &e.grammar, &e.details, &e.synonyms, &e.seeAlso})
            for (const auto& s : *v) estimate += s.size() + 4;
    }
    c.text.reserve(estimate + estimate / 16);
    c.text += title;
    c.text += u'|';
    c.text += language;
    for (const Entry& e : entries_) {
        const bool empty = e.synonym ? e.targets.empty()
                                     : e.meanings.empty() && e.grammar.empty() && e.details.empty();
        if (empty) continue;
        c.entryStarts.push_back(c.text.size());
        c.places.push_back(e.place);
        c.headwords.push_back(e.headword);
        c.text += u'%';
        c.text += e.headword;
        c.text += u'|';
        appendFields(c.text, e);
    }
    c.text += u'%';
    return c;
}

}  // namespace qv::convert
