#pragma once

#include "engine/game_engine.h"
#include "engine/game_fixture.h"
#include "engine/mole_engine.h"
#include "engine/speed_run_engine.h"
#include "engine/tile_engine.h"

#include <QString>

#include <chrono>
#include <memory>
#include <vector>

// Levels of fifty words and engines driven by hand into the states the boards are looked at
// in: a full falling board, moles up, tiles half cleared, letters half typed.
namespace boardfix {

using namespace keyquill;
using namespace std::chrono_literals;

// Fifty two-character words; no pinyin is the beginning of another, none begins with "v".
inline std::vector<GameWord> chineseWords() {
    static const char* const table[][3] = {
        {"春天", "chuntian", "chūn tiān"}, {"夏天", "xiatian", "xià tiān"},
        {"秋天", "qiutian", "qiū tiān"},   {"冬天", "dongtian", "dōng tiān"},
        {"太阳", "taiyang", "tài yáng"},   {"月亮", "yueliang", "yuè liang"},
        {"星星", "xingxing", "xīng xing"}, {"白云", "baiyun", "bái yún"},
        {"大海", "dahai", "dà hǎi"},       {"小鸟", "xiaoniao", "xiǎo niǎo"},
        {"花朵", "huaduo", "huā duǒ"},     {"树叶", "shuye", "shù yè"},
        {"老师", "laoshi", "lǎo shī"},     {"同学", "tongxue", "tóng xué"},
        {"朋友", "pengyou", "péng you"},   {"学校", "xuexiao", "xué xiào"},
        {"书包", "shubao", "shū bāo"},     {"铅笔", "qianbi", "qiān bǐ"},
        {"快乐", "kuaile", "kuài lè"},     {"妈妈", "mama", "mā ma"},
        {"爸爸", "baba", "bà ba"},         {"家人", "jiaren", "jiā rén"},
        {"火车", "huoche", "huǒ chē"},     {"飞机", "feiji", "fēi jī"},
        {"草地", "caodi", "cǎo dì"},       {"青蛙", "qingwa", "qīng wā"},
        {"小河", "xiaohe", "xiǎo hé"},     {"田野", "tianye", "tián yě"},
        {"风雨", "fengyu", "fēng yǔ"},     {"雪花", "xuehua", "xuě huā"},
        {"彩虹", "caihong", "cǎi hóng"},   {"山峰", "shanfeng", "shān fēng"},
        {"森林", "senlin", "sēn lín"},     {"蝴蝶", "hudie", "hú dié"},
        {"蜜蜂", "mifeng", "mì fēng"},     {"公园", "gongyuan", "gōng yuán"},
        {"电脑", "diannao", "diàn nǎo"},   {"汉字", "hanzi", "hàn zì"},
        {"拼音", "pinyin", "pīn yīn"},     {"读书", "dushu", "dú shū"},
        {"唱歌", "changge", "chàng gē"},   {"跳舞", "tiaowu", "tiào wǔ"},
        {"画画", "huahua", "huà huà"},     {"早上", "zaoshang", "zǎo shang"},
        {"晚安", "wanan", "wǎn ān"},       {"苹果", "pingguo", "píng guǒ"},
        {"西瓜", "xigua", "xī guā"},       {"葡萄", "putao", "pú tao"},
        {"熊猫", "xiongmao", "xióng māo"}, {"长城", "changcheng", "cháng chéng"}};
    std::vector<GameWord> out;
    for (const auto& w : table)
        out.push_back(
            {QString::fromUtf8(w[0]), QString::fromUtf8(w[1]), QString::fromUtf8(w[2]), true});
    return out;
}

// Fifty English words; none is the beginning of another, none begins with "q".
inline std::vector<GameWord> englishWords() {
    static const char* const table[] = {
        "apple",  "banana",  "orange",  "grape",   "lemon",   "melon",  "cherry",   "peach",
        "tiger",  "panda",   "rabbit",  "monkey",  "horse",   "sheep",  "duck",     "chicken",
        "school", "teacher", "pencil",  "ruler",   "eraser",  "book",   "window",   "door",
        "table",  "chair",   "sister",  "brother", "mother",  "father", "family",   "friend",
        "happy",  "sunny",   "rainy",   "windy",   "cloud",   "river",  "mountain", "flower",
        "garden", "kitchen", "bedroom", "morning", "evening", "yellow", "purple",   "music",
        "dance",  "football"};
    std::vector<GameWord> out;
    for (const char* w : table) {
        const QString t = QString::fromUtf8(w);
        out.push_back({t, t, t, false});
    }
    return out;
}

// A letter that begins no word of the level: typing it is an error.
inline QString wrongLetter(GameScript script) {
    return script == GameScript::chinese ? QStringLiteral("v") : QStringLiteral("q");
}

inline GameLevel boardLevel(GameScript script, std::vector<GameWord> words = {},
                            double speedScale = 1, double spawnScale = 1) {
    if (words.empty())
        words = script == GameScript::chinese ? chineseWords() : englishWords();
    GameLevel l =
        gamefix::level(std::move(words), QStringLiteral("board"), speedScale, spawnScale, script);
    l.title = script == GameScript::chinese ? QStringLiteral("第1关 · 四季")
                                            : QStringLiteral("第1关 · Hello");
    return l;
}

// A fixed sequence of uniform draws that still looks random.
inline UniformRandom seeded(quint64 seed) {
    auto state = std::make_shared<quint64>(seed);
    return [state] {
        *state = *state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(*state >> 11) / double(1ULL << 53);
    };
}

// An engine environment on `clock` whose flashes and bursts stay until the test is done.
inline GameEnvironment stillEnv(const ManualClock& clock, quint64 seed = 7) {
    return GameEnvironment{&clock, seeded(seed), 1h, 1h};
}

// Ticks until the falling board holds `count` words (or no more come).
inline void fillFalling(GameEngine& e, ManualClock& clock, std::size_t count) {
    while (e.words().size() < count && !e.queue().empty() && e.state() == GameState::playing)
        gamefix::tick(e, clock);
}

// Ticks until the lowest falling word is below `depth` (a share of the height).
inline void fallUntil(GameEngine& e, ManualClock& clock, double depth) {
    auto lowest = [&e] {
        double y = -1;
        for (const FallingWord& w : e.words())
            y = std::max(y, w.y);
        return y;
    };
    for (int i = 0; i < 5000 && lowest() < depth && e.state() == GameState::playing; ++i)
        gamefix::tick(e, clock);
}

// Ticks until `count` moles are up.
inline void raiseMoles(MoleEngine& e, ManualClock& clock, std::size_t count) {
    for (int i = 0; i < 2000 && e.moles().size() < count && e.state() == GameState::playing; ++i)
        gamefix::tick(e, clock);
}

// Types the keys of the falling word nearest the middle of the board, clearing it; returns false
// when no word is left.
inline bool clearMiddleWord(GameEngine& e) {
    const FallingWord* pick = nullptr;
    for (const FallingWord& w : e.words())
        if (!pick || std::abs(w.y - 0.45) < std::abs(pick->y - 0.45))
            pick = &w;
    if (!pick)
        return false;
    gamefix::typeAll(e, QString(pick->pinyin));
    return true;
}

} // namespace boardfix
