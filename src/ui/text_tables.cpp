// SPDX-License-Identifier: MIT
#include "ui/text_tables.h"

#include <array>
#include <cstddef>
#include <unordered_map>

namespace kw {
namespace {

// One row per English key with both Chinese forms side by side: a new key can't
// land in one table and be forgotten in the other, and the two tables keep the
// same order. Rows follow the screens that show them.
//
// Conventions of the Chinese texts: full-width punctuation (，。！？；、（）｜——),
// ASCII only for digits and the signs $ % + / =; a label that a number follows
// keeps its trailing space; every %d, %s and %% of the key stays, in order, so
// one argument list fills all three languages. A colour word put into %s is
// followed by 色 in most templates ("没有%s色目标。" reads 没有红色目标。).
struct Row {
    const char* key;
    const char* zh;
    const char* zh_hant;
};

constexpr std::array TEXT_ROWS{
    // Start menu, level select and settings.
    Row{"CONTINUE", "继续游戏", "繼續遊戲"},
    Row{"NEW GAME", "新游戏", "新遊戲"},
    Row{"SELECT LEVEL", "选择关卡", "選擇關卡"},
    Row{"SETTING", "设置", "設定"},
    Row{"Level ", "关卡 ", "關卡 "},
    Row{"Coins ", "金币 ", "金幣 "},
    Row{"SETTINGS", "设置", "設定"},
    Row{"VOLUME", "音量", "音量"},
    Row{"BACK", "返回", "返回"},
    // A press that waits for the files the browser is still fetching.
    Row{"Loading...", "加载中……", "載入中……"},

    // HUD and pause. Chinese shows words where English shows icons, so no colon.
    Row{"T:", "目标", "目標"},
    Row{"S:", "出手", "出手"},
    Row{"P:", "完美", "完美"},
    Row{"PAUSED", "已暂停", "已暫停"},
    // A save that failed (a full disk, a folder that cannot be written).
    Row{"Progress not saved", "进度未保存", "進度未儲存"},
    // The browser page, beside the game when a phone lies on its side.
    Row{"Turn your phone upright", "请把手机竖过来", "請把手機豎過來"},
    // Start-up: the progress file could not be read (a copy stays beside the
    // new one), or another window plays from the same data folder.
    Row{"Progress file was damaged - a copy was kept.", "进度文本已毁，已另存。", "進度文本已毀，已另存。"},
    Row{"Kwirlo is already running.", "奇趣滚滚已经打开了。", "奇趣滾滾已經打開了。"},
    // A browser tab while another tab of the game keeps the progress.
    Row{"The game is open in another tab: progress here is not saved", "游戏已在另一个标签页中打开：这里的进度不会保存",
        "遊戲已在另一個分頁中開啟：這裡的進度不會儲存"},

    // Prompt line while aiming or idle.
    Row{"Release %s %s", "松手发射 %s（%s色）", "鬆手發射 %s（%s色）"},
    Row{"Release %s  |  Power %d%%", "松手发射 %s ｜ 力度 %d%%", "鬆手發射 %s ｜ 力度 %d%%"},
    Row{"Release to fire  |  Power %d%%", "松手发射 ｜ 力度 %d%%", "鬆手發射 ｜ 力度 %d%%"},
    Row{"No shots left - watch the board", "出手已用完——看看场上变化", "出手已用完——看看場上變化"},
    Row{"Pull a color to fire %s", "拉任意颜色球发射%s", "拉任意顏色球發射%s"},
    Row{"Black hole returns in %ds", "黑洞 %d 秒后回归", "黑洞 %d 秒後回歸"},

    // Launch messages.
    Row{"Pull down farther, then release.", "再往下拉远一点，然后松手。", "再往下拉遠一點，然後鬆手。"},
    Row{"Pull %s down/sideways", "把%s色球向下或侧向拉", "把%s色球向下或側向拉"},
    Row{"%s first.", "先%s。", "先%s。"},
    Row{"Level clear. Tap to continue.", "关卡完成。点击继续。", "關卡完成。點擊繼續。"},
    Row{"No shots left. Watch the board.", "出手已用完。看看场上变化。", "出手已用完。看看場上變化。"},
    Row{"All shots fired. Watch the collisions.", "全部出手完毕。看看碰撞结果。", "全部出手完畢。看看碰撞結果。"},
    Row{"No %s target path yet.", "%s色球暂时没有可打目标。", "%s色球暫時沒有可打目標。"},
    Row{"%s shots match target count.", "%s色出手数已与目标数量持平。", "%s色出手數已與目標數量持平。"},
    Row{"%s is already fired.", "%s色已经发射过了。", "%s色已經發射過了。"},
    Row{"One %s prediction shot only.", "%s色预测弹只能发一枚。", "%s色預測彈只能發一枚。"},
    Row{"Solo shots can't pop mixed targets - drag onto another color to mix!",
        "单色球打不破混色目标——拖到另一种颜色上混色！",
        "單色球打不破混色目標——拖到另一種顏色上混色！"},
    Row{"No %s target for missile.", "导弹没有%s色目标。", "導彈沒有%s色目標。"},

    // Arena messages.
    Row{"Shot expired - pull again.", "这一发已失效——请再拉一次。", "這一發已失效——請再拉一次。"},
    Row{"Black hole suppressed 20s.", "黑洞已被压制 20 秒。", "黑洞已被壓制 20 秒。"},

    // Failed level.
    Row{"OUT OF SHOTS", "出手次数用尽", "出手次數用盡"},
    Row{"All shots are used up.", "所有出手次数都已用完。", "所有出手次數都已用完。"},
    Row{"Buy +%d shots for $%d", "购买 +%d 次出手（$%d）", "購買 +%d 次出手（$%d）"},
    Row{"and keep popping?", "继续消除吗？", "繼續消除嗎？"},
    Row{"Extra shots cost $%d.", "补充出手需要 $%d。", "補充出手需要 $%d。"},
    Row{"Not enough coins - retry!", "金币不足——重新挑战吧！", "金幣不足——重新挑戰吧！"},
    Row{"BUY +%d", "购买 +%d", "購買 +%d"},
    Row{"RETRY", "重试", "重試"},
    Row{"+%d shots bought.", "已购买 +%d 次出手。", "已購買 +%d 次出手。"},

    // Power-up bar titles: short, they sit on a small card.
    Row{"AIM", "瞄准", "瞄準"},
    Row{"STOP", "冻结", "凍結"},
    Row{"%s BOMB", "%s色炸弹", "%s色炸彈"},
    Row{"CRYSTAL", "水晶", "水晶"},
    Row{"ANTIMATTER", "反物质", "反物質"},
    Row{"MSL", "导弹", "導彈"},
    Row{"FURBALL", "毛球", "毛球"},
    Row{"READY", "就绪", "就緒"},

    // Power-up messages.
    Row{"Need %d coins.", "需要 %d 金币。", "需要 %d 金幣。"},
    Row{"%s cancelled - $%d back.", "%s已取消，返还 $%d。", "%s已取消，返還 $%d。"},
    Row{"Pull a color to fire %s.", "拉任意颜色球发射%s。", "拉任意顏色球發射%s。"},
    Row{"Aimer equipped - %d pulls left.", "瞄准器已装备，剩 %d 次。", "瞄準器已裝備，剩 %d 次。"},
    Row{"Aimer unequipped - %d pulls kept.", "已取消装备，保留 %d 次。", "已取消裝備，保留 %d 次。"},
    Row{"Aim guide ready for %d pulls!", "瞄准辅助线就绪，可用 %d 次！", "瞄準輔助線就緒，可用 %d 次！"},
    Row{"No targets to freeze.", "没有可冻结的目标。", "沒有可凍結的目標。"},
    Row{"Targets frozen for 5s.", "目标已冻结 5 秒。", "目標已凍結 5 秒。"},
    Row{"No %s targets.", "没有%s色目标。", "沒有%s色目標。"},
    // The colour word reads as the bomb's name here, so no 色 after it.
    Row{"%s bomb incoming!", "%s炸弹即将引爆！", "%s炸彈即將引爆！"},
    Row{"%s bomb destroyed %d.", "%s色炸弹消灭 %d 个目标。", "%s色炸彈消滅 %d 個目標。"},
    Row{"Furball armed - fire when ready!", "毛球已就位——准备好就发射！", "毛球已就位——準備好就發射！"},
    Row{"A furball is already on the loose!", "场上已经有一颗毛球在乱窜了！", "場上已經有一顆毛球在亂竄了！"},
    Row{"Furball armed - your next shot!", "毛球已就位——下一发就是它！", "毛球已就位——下一發就是它！"},

    // Dialog buttons and the power-up confirm dialog.
    Row{"OK", "确定", "確定"},
    Row{"CONFIRM", "确认", "確認"},
    Row{"CANCEL", "取消", "取消"},
    Row{"Cost $%d", "花费 $%d", "花費 $%d"},
    Row{"Use it now?", "现在使用吗？", "現在使用嗎？"},
    Row{"PINK FURBALL", "粉红毛球", "粉紅毛球"},

    // Demo-complete dialog.
    Row{"DEMO COMPLETE!", "试玩完成！", "試玩完成！"},
    Row{"You've cleared the KWIRLO! demo. Thank you for playing!",
        "您已通关奇趣滚滚试玩版，感谢支持！",
        "您已通關奇趣滾滾試玩版，感謝支持！"},
    Row{"The full version is coming soon. Stay tuned!", "完整版即将推出， 敬请期待！", "完整版即將推出， 敬請期待！"},

    // Power-up help titles and lines. A sentence that the English breaks over
    // two lines breaks at the same place in Chinese, so each line stands alone.
    Row{"AIMER", "瞄准器", "瞄準器"},
    Row{"Shows a golden aim guide while pulling.", "拉球时显示金色瞄准辅助线。", "拉球時顯示金色瞄準輔助線。"},
    Row{"The guide follows your launch direction.", "辅助线会跟随你的发射方向。", "輔助線會跟隨你的發射方向。"},
    Row{"One purchase = 3 pulls. Tap to equip or unequip.", "买一次可拉三次，点击开关。", "買一次可拉三次，點擊開關。"},
    Row{"FREEZE", "冻结", "凍結"},
    Row{"Stops target balls for 5 seconds.", "让目标球停住 5 秒。", "讓目標球停住 5 秒。"},
    Row{"Use it when timing or shields are tight.", "时机紧迫或护盾难缠时使用。", "時機緊迫或護盾難纏時使用。"},
    Row{"It does not remove targets by itself.", "它本身不会消除目标。", "它本身不會消除目標。"},
    Row{"COLOR BOMB", "颜色炸弹", "顏色炸彈"},
    Row{"Pick a visible color slot.", "选择一个可见的颜色槽。", "選擇一個可見的顏色槽。"},
    Row{"All targets of that color lose 1 HP.", "该色所有目标减 1 点血量。", "該色所有目標減 1 點血量。"},
    Row{"Mixed-color bombs unlock on mix levels.", "混色炸弹在混色关卡解锁。", "混色炸彈在混色關卡解鎖。"},
    Row{"CRYSTAL BALL", "水晶球", "水晶球"},
    Row{"Arms the next launched ball.", "装备到下一颗发射的球上。", "裝備到下一顆發射的球上。"},
    Row{"Every target it hits loses 1 HP -", "击中的目标各减 1 点血量，", "擊中的目標各減 1 點血量，"},
    Row{"spiked big targets lose one spike.", "尖刺大目标则少一根尖刺。", "尖刺大目標則少一根尖刺。"},
    Row{"Shatters after 15 impacts (walls count,", "碰撞 15 次即碎（撞墙也算，", "碰撞 15 次即碎（撞牆也算，"},
    Row{"the floor does not).", "撞地面不算）。", "撞地面不算）。"},
    Row{"It destroys a black hole on contact.", "碰到黑洞即可将其摧毁。", "碰到黑洞即可將其摧毀。"},
    Row{"Black holes cannot respawn for 20 seconds.", "黑洞 20 秒内无法重生。", "黑洞 20 秒內無法重生。"},
    Row{"TRACKING MISSILE", "追踪导弹", "追蹤導彈"},
    Row{"Arms the next launched color ball.", "用于下一颗发射的彩色球。", "用於下一顆發射的彩色球。"},
    Row{"It homes in on a same-color target.", "它会追踪同色目标。", "它會追蹤同色目標。"},
    Row{"Direct hit destroys; nearby targets lose 1 HP.", "直接命中即摧毁； 附近目标各掉一点血。", "直接命中即摧毀； 附近目標各掉一點血。"},
    Row{"One giant furball for your next shot.", "下一发变成一颗巨型毛球。", "下一發變成一顆巨型毛球。"},
    Row{"It destroys ANYTHING it touches.", "碰到什么就摧毁什么。", "碰到什麼就摧毀什麼。"},
    Row{"Ignores shields, spikes, HP and black holes.", "护盾、尖刺、血量、黑洞， 统统无视。", "護盾、尖刺、血量、黑洞， 統統無視。"},
    Row{"Its 6s fuse starts on the first target hit,", "首次命中后倒计时 6 秒，", "首次命中後倒數 6 秒，"},
    Row{"then it bursts into a cloud of pink smoke.", "随后化作一团粉红烟雾。", "隨後化作一團粉紅煙霧。"},

    // Level intro titles and lines.
    Row{"MATCH & POP", "同色消除", "同色消除"},
    Row{"Start red, then yellow, then blue.", "先红色，再黄色，最后蓝色。", "先紅色，再黃色，最後藍色。"},
    Row{"Pull down or sideways and release.", "向下或侧向拉，然后松手。", "向下或側向拉，然後鬆手。"},
    Row{"Hit matching target colors to pop them.", "击中同色目标即可将其消除。", "擊中同色目標即可將其消除。"},
    Row{"Clear all targets before shots run out.", "出手用完前清除所有目标。", "出手用完前清除所有目標。"},
    Row{"REPAINT WALLS", "变色墙", "變色牆"},
    Row{"Targets can now bounce into side walls.", "目标现在会弹到两侧墙上。", "目標現在會彈到兩側牆上。"},
    Row{"Walls repaint target balls on contact.", "目标球碰到墙会被重新染色。", "目標球碰到牆會被重新染色。"},
    Row{"Aim for the color targets have now,", "要瞄准目标现在的颜色，", "要瞄準目標現在的顏色，"},
    Row{"not the color they started with.", "而不是它们最初的颜色。", "而不是它們最初的顏色。"},
    Row{"TARGET HP", "目标血量", "目標血量"},
    Row{"Some targets now have HP.", "部分目标现在有血量了。", "部分目標現在有血量了。"},
    Row{"They need multiple matching hits to pop.", "需要多次同色命中才能消除。", "需要多次同色命中才能消除。"},
    Row{"Same-color wall hits can add HP,", "撞到同色墙壁会增加血量，", "撞到同色牆壁會增加血量，"},
    Row{"so finish charged targets quickly.", "所以要尽快解决充能的目标。", "所以要盡快解決充能的目標。"},
    Row{"BLACK HOLE", "黑洞", "黑洞"},
    Row{"Black holes erase player balls on contact.", "玩家球碰到黑洞就会被吞掉。", "玩家球碰到黑洞就會被吞掉。"},
    Row{"They shift position over time.", "黑洞会随时间移动位置。", "黑洞會隨時間移動位置。"},
    Row{"Antimatter destroys a black hole,", "反物质能摧毁黑洞，", "反物質能摧毀黑洞，"},
    Row{"then blocks respawn for 20 seconds.", "并让它 20 秒内无法重生。", "並讓它 20 秒內無法重生。"},
    Row{"MERGE TARGETS", "目标合体", "目標合體"},
    Row{"Same-color targets can merge together.", "同色目标可以合并在一起。", "同色目標可以合併在一起。"},
    Row{"A merged target becomes a large ball.", "合并后的目标会变成大球。", "合併後的目標會變成大球。"},
    Row{"Large balls cycle shielded and vulnerable.", "大球的护盾时有时无。", "大球的護盾時有時無。"},
    Row{"Shoot when the shield fades.", "趁护盾消失时出手。", "趁護盾消失時出手。"},
    Row{"MIX COLORS", "混合颜色", "混合顏色"},
    Row{"Drag one color onto another.", "把一种颜色拖到另一种上。", "把一種顏色拖到另一種上。"},
    Row{"A mixed ball forms above it - pull to aim.", "上方生成混色球，拉动瞄准。", "上方生成混色球，拉動瞄準。"},
    Row{"R+Y orange, Y+B green, R+B purple.", "红+黄=橙，黄+蓝=绿， 红+蓝=紫。", "紅+黃=橙，黃+藍=綠， 紅+藍=紫。"},
    Row{"Mixed balls ignore wall repaint.", "混色球不会被墙壁重新染色。", "混色球不會被牆壁重新染色。"},

    // Level-complete panel.
    Row{"LEVEL CLEAR!", "过关！", "過關！"},
    Row{"BASE", "基础", "基礎"},
    Row{"PERFECT", "完美", "完美"},
    Row{"SHOTS LEFT", "剩余出手", "剩餘出手"},
    Row{"COINS", "金币", "金幣"},
    Row{"BALANCE ", "余额 ", "餘額 "},
    Row{"TAP FOR NEXT", "点击进入下一关", "點擊進入下一關"},
    Row{"TAP TO CONTINUE", "点击继续", "點擊繼續"},
};

template <std::size_t N>
TextTable build(const std::array<Row, N>& rows, const char* Row::*column) {
    TextTable table;
    table.reserve(N);
    for (const Row& row : rows) table.emplace_back(row.key, row.*column);
    return table;
}

// Index over a table that never changes after start-up; the views point into
// the table's own strings, so nothing is copied. The first of duplicate keys
// wins, as a front-to-back search would have it.
struct Index {
    const TextTable* table;
    std::unordered_map<std::string_view, const std::string*> by_key;

    explicit Index(const TextTable& t) : table(&t) {
        by_key.reserve(t.size());
        for (const auto& [key, text] : t) by_key.emplace(key, &text);
    }
};

}  // namespace

const TextTable& zh_texts() {
    static const TextTable table = build(TEXT_ROWS, &Row::zh);
    return table;
}

const TextTable& zh_hant_texts() {
    static const TextTable table = build(TEXT_ROWS, &Row::zh_hant);
    return table;
}

const TextTable& color_words_zh() {
    static const TextTable table{
        {"red", "红"}, {"yellow", "黄"}, {"blue", "蓝"},
        {"orange", "橙"}, {"green", "绿"}, {"purple", "紫"},
    };
    return table;
}

const TextTable& color_words_zh_hant() {
    static const TextTable table{
        {"red", "紅"}, {"yellow", "黃"}, {"blue", "藍"},
        {"orange", "橙"}, {"green", "綠"}, {"purple", "紫"},
    };
    return table;
}

const TextTable& special_words_zh() {
    static const TextTable table{
        {"crystal", "水晶球"}, {"antimatter", "反物质"}, {"missile", "导弹"},
    };
    return table;
}

const TextTable& special_words_zh_hant() {
    static const TextTable table{
        {"crystal", "水晶球"}, {"antimatter", "反物質"}, {"missile", "導彈"},
    };
    return table;
}

const std::vector<std::string>& perfect_praise_texts() {
    static const std::vector<std::string> words{"Bulls' Eye", "Nice Shot", "Incredible", "Touchez", "Perfect"};
    return words;
}

const std::vector<std::string>& perfect_praise_texts_zh() {
    static const std::vector<std::string> words{"夯", "漂亮", "帅", "牛", "厉害"};
    return words;
}

const std::vector<std::string>& perfect_praise_texts_zh_hant() {
    static const std::vector<std::string> words{"夯", "漂亮", "帥", "牛", "厲害"};
    return words;
}

const std::string* find_text(const TextTable& table, std::string_view key) {
    // Built on first use, after every table above exists; a function-local
    // static keeps it safe against start-up order and concurrent first calls.
    static const std::array<Index, 6> indexes{
        Index{zh_texts()},         Index{zh_hant_texts()},
        Index{color_words_zh()},   Index{color_words_zh_hant()},
        Index{special_words_zh()}, Index{special_words_zh_hant()},
    };
    for (const Index& index : indexes) {
        if (index.table != &table) continue;
        const auto it = index.by_key.find(key);
        return it == index.by_key.end() ? nullptr : it->second;
    }
    // A table of the caller's own: too rare to be worth caching.
    for (const auto& [k, text] : table) {
        if (k == key) return &text;
    }
    return nullptr;
}

}  // namespace kw
