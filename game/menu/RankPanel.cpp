/*
 * Converts between stars and places on a generated board, fills its rows on demand, and animates
 * the player's row when the star total has earned a better place. List index and place run in
 * opposite directions: index = total - place, so scrolling to higher indices climbs the board.
 * OnEnter defers SetMyData to the end of the frame; it compares the computed place with the saved
 * one and either shows the row at rest or starts two tweens, one for the rank and one for the
 * gain. The save receives the new place when the gain tween completes, so the saved place is the
 * starting point of the next climb.
 */
#include "game/menu/RankPanel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/UiTweens.h"
#include "game/foundation/audio/AudioManager.h"
#include "game/foundation/audio/AudioType.h"
#include "game/foundation/save/SaveData.h"
#include "game/foundation/save/SaveData2.h"
#include "game/menu/MenuRules.h"
#include "game/menu/MenuUi.h"
#include "game/menu/UIController.h"

namespace game {

namespace rank {

namespace {

// The views point at string literals, so nothing here is owned or freed. The entry count must
// match kNameCount: more entries would not compile, while fewer would leave empty views at the end
// that SetItemData could draw as blank names. Some entries hold a typographic apostrophe, which
// takes more than one byte in UTF-8, so byte length is not letter count.
const std::array<std::string_view, kNameCount> kNames = {
    "Abbot",      "Abel",       "Abigail",    "Abraham",   "Acton",     "Ada",       "Adair",      "Adams",
    "Adele",      "Adrian",     "Agnes",      "Aiden",     "Ainsley",   "Alan",      "Albert",     "Alden",
    "Alder",      "Aldridge",   "Alexander",  "Alford",    "Alfred",    "Alice",     "Alistair",   "Allen",
    "Alma",       "Alton",      "Alvin",      "Amanda",    "Amber",     "Ambrose",   "Amelia",     "Ames",
    "Amos",       "Amy",        "Anderson",   "Andrew",    "Angela",    "Anita",     "Ann",        "Ansel",
    "Ansley",     "Anthony",    "Appleby",    "Archer",    "Archie",    "Arden",     "Arlo",       "Arnold",
    "Arthur",     "Ashby",      "Ashford",    "Ashley",    "Ashton",    "Aston",     "Atkins",     "Atwood",
    "Aubrey",     "Audrey",     "Austin",     "Avery",     "Avis",      "Ayers",     "Bailey",     "Baker",
    "Baldwin",    "Bancroft",   "Banks",      "Barber",    "Barclay",   "Barker",    "Barlow",     "Barnaby",
    "Barnes",     "Barnett",    "Barrett",    "Barry",     "Barton",    "Bates",     "Baxter",     "Beasley",
    "Beatrice",   "Beaumont",   "Beck",       "Becker",    "Beckett",   "Bell",      "Bella",      "Benedict",
    "Benjamin",   "Bennett",    "Benson",     "Bentley",   "Bernard",   "Bertha",    "Betty",      "Beverly",
    "Bianca",     "Bishop",     "Black",      "Blair",     "Blake",     "Blanche",   "Blythe",     "Bolton",
    "Bond",       "Bonnie",     "Booth",      "Bowen",     "Bowman",    "Boyd",      "Bradford",   "Bradley",
    "Brady",      "Bramwell",   "Brandon",    "Brandt",    "Brenda",    "Brennan",   "Brent",      "Brewster",
    "Brian",      "Bridget",    "Briggs",     "Bristow",   "Brock",     "Brooke",    "Brooks",     "Brown",
    "Bruce",      "Bryant",     "Buck",       "Buckley",   "Burgess",   "Burke",     "Burns",      "Burton",
    "Bush",       "Butler",     "Byrne",      "Cadence",   "Caleb",     "Calloway",  "Calvin",     "Cameron",
    "Campbell",   "Carl",       "Carla",      "Carlisle",  "Carlson",   "Carmen",    "Carol",      "Caroline",
    "Carpenter",  "Carr",       "Carrington", "Carroll",   "Carter",    "Carver",    "Casey",      "Cassidy",
    "Cassius",    "Catherine",  "Cecil",      "Cecilia",   "Chadwick",  "Chambers",  "Chandler",   "Chapman",
    "Charles",    "Charlotte",  "Chase",      "Chauncey",  "Chelsea",   "Cheney",    "Chester",    "Christian",
    "Christina",  "Clara",      "Clark",      "Clarke",    "Claude",    "Clayton",   "Clement",    "Cliff",
    "Clifford",   "Clifton",    "Clinton",    "Clyde",     "Cobb",      "Cody",      "Colby",      "Cole",
    "Coleman",    "Colin",      "Collins",    "Colton",    "Connor",    "Conrad",    "Conway",     "Cook",
    "Cooper",     "Cora",       "Corbin",     "Cordelia",  "Cornelius", "Corwin",    "Craig",      "Crawford",
    "Cromwell",   "Crosby",     "Cross",      "Curtis",    "Cyril",     "Daisy",     "Dalby",      "Dale",
    "Dalton",     "Daniel",     "Daphne",     "Darby",     "Darcy",     "Darren",    "Darwin",     "David",
    "Davies",     "Davis",      "Dawson",     "Deacon",    "Dean",      "Deborah",   "Delaney",    "Delia",
    "Dempsey",    "Dennis",     "Denton",     "Derek",     "Desmond",   "Dexter",    "Diana",      "Dixon",
    "Dolores",    "Donald",     "Donna",      "Dorian",    "Doris",     "Dorothy",   "Douglas",    "Doyle",
    "Drake",      "Dudley",     "Duncan",     "Dunn",      "Dwight",    "Dylan",     "Earl",       "Easton",
    "Eastwood",   "Edgar",      "Edith",      "Edmund",    "Edna",      "Edward",    "Edwards",    "Edwin",
    "Eileen",     "Elaine",     "Elbert",     "Eleanor",   "Elias",     "Elijah",    "Eliot",      "Eliza",
    "Ella",       "Ellen",      "Ellery",     "Elliott",   "Ellis",     "Elmer",     "Elmore",     "Eloise",
    "Elsie",      "Elton",      "Emerson",    "Emery",     "Emily",     "Emma",      "Emmett",     "Enid",
    "Eric",       "Erin",       "Ernest",     "Esme",      "Esther",    "Ethan",     "Ethel",      "Eugene",
    "Eva",        "Evans",      "Evelyn",     "Everett",   "Ezra",      "Fairfax",   "Faith",      "Farley",
    "Farmer",     "Faye",       "Felix",      "Fenton",    "Fenwick",   "Ferguson",  "Finch",      "Fiona",
    "Fisher",     "Fitzgerald", "Fleming",    "Fletcher",  "Flora",     "Florence",  "Floyd",      "Flynn",
    "Forbes",     "Ford",       "Foster",     "Fowler",    "Fox",       "Frances",   "Francis",    "Frank",
    "Franklin",   "Fraser",     "Freda",      "Frederick", "Freeman",   "Fuller",    "Gabriel",    "Gail",
    "Gardner",    "Garfield",   "Garland",    "Garrett",   "Gary",      "Gavin",     "Gemma",      "Geneva",
    "George",     "Georgia",    "Gerald",     "Gertrude",  "Gibbs",     "Gibson",    "Gilbert",    "Giles",
    "Gillian",    "Gladys",     "Glen",       "Gloria",    "Godfrey",   "Goldie",    "Goodman",    "Gordon",
    "Grace",      "Graham",     "Grant",      "Graves",    "Gray",      "Green",     "Gregory",    "Griffin",
    "Gus",        "Gwen",       "Hadley",     "Hale",      "Hall",      "Halsey",    "Hamilton",   "Hammond",
    "Hannah",     "Harding",    "Hardy",      "Harlan",    "Harmon",    "Harold",    "Harper",     "Harriet",
    "Harris",     "Harrison",   "Harry",      "Hart",      "Harvey",    "Hastings",  "Hawkins",    "Hawthorne",
    "Hayden",     "Hayes",      "Hazel",      "Heath",     "Hector",    "Helen",     "Henderson",  "Hendrix",
    "Henry",      "Herbert",    "Hicks",      "Hilda",     "Hill",      "Hobbs",     "Holden",     "Holland",
    "Hollis",     "Holly",      "Holmes",     "Hope",      "Hopkins",   "Horace",    "Horton",     "Howard",
    "Howell",     "Hoyt",       "Hubert",     "Hudson",    "Hugh",      "Hughes",    "Hunt",       "Hunter",
    "Huxley",     "Ian",        "Ida",        "Imogen",    "Ingram",    "Irene",     "Iris",       "Irving",
    "Isaac",      "Isabel",     "Ivan",       "Ivy",       "Jack",      "Jackson",   "Jacob",      "Jake",
    "James",      "Jamie",      "Jane",       "Janet",     "Jared",     "Jarvis",    "Jasmine",    "Jason",
    "Jasper",     "Jean",       "Jeffrey",    "Jenkins",   "Jennifer",  "Jensen",    "Jeremy",     "Jerome",
    "Jessica",    "Jill",       "Joan",       "Jocelyn",   "Joel",      "John",      "Johnson",    "Jonah",
    "Jordan",     "Joseph",     "Josephine",  "Joshua",    "Joy",       "Joyce",     "Judith",     "Julia",
    "Julian",     "June",       "Justin",     "Kane",      "Karen",     "Kate",      "Kathleen",   "Keith",
    "Keller",     "Kelly",      "Kelvin",     "Kendall",   "Kennedy",   "Kenneth",   "Kent",       "Kerry",
    "Kevin",      "Kimberly",   "King",       "Kingsley",  "Kirby",     "Knight",    "Knox",       "Kyle",
    "Lacey",      "Lambert",    "Lancaster",  "Lane",      "Langley",   "Larry",     "Laura",      "Laurel",
    "Lawrence",   "Lawson",     "Leah",       "Lee",       "Leigh",     "Lennox",    "Leo",        "Leon",
    "Leonard",    "Leslie",     "Lester",     "Lewis",     "Lillian",   "Lily",      "Lincoln",    "Linda",
    "Lindsay",    "Lionel",     "Lloyd",      "Lockwood",  "Logan",     "Lois",      "Lorna",      "Louis",
    "Louise",     "Lowe",       "Lucas",      "Lucy",      "Luke",      "Lydia",     "Lyle",       "Lynch",
    "Lyndon",     "Mabel",      "Maddox",     "Madeline",  "Maggie",    "Malcolm",   "Mann",       "Manning",
    "Marcus",     "Margaret",   "Maria",      "Marian",    "Marion",    "Marjorie",  "Mark",       "Marlowe",
    "Marsh",      "Marshall",   "Martha",     "Martin",    "Marvin",    "Mason",     "Matthew",    "Maud",
    "Maurice",    "Maxwell",    "May",        "Maynard",   "McCarthy",  "McDonald",  "McKenzie",   "Megan",
    "Melvin",     "Meredith",   "Merrill",    "Merritt",   "Meyer",     "Michael",   "Mildred",    "Miles",
    "Miller",     "Mills",      "Milo",       "Milton",    "Miranda",   "Mitchell",  "Molly",      "Monroe",
    "Montgomery", "Moore",      "Morgan",     "Morris",    "Morton",    "Moss",      "Murphy",     "Murray",
    "Myers",      "Myra",       "Nancy",      "Naomi",     "Nash",      "Nathan",    "Neal",       "Nelson",
    "Neville",    "Newman",     "Newton",     "Nicholas",  "Nichols",   "Nigel",     "Nina",       "Noah",
    "Noel",       "Nolan",      "Nora",       "Norman",    "Norris",    "Norton",    "Norwood",    "Oakley",
    "O’Brien",    "O’Casey",    "O’Connor",   "O’Donnell", "Ogden",     "O’Hara",    "O’Keefe",    "O’Leary",
    "Oliver",     "Olivia",     "Olson",      "O’Malley",  "O’Neill",   "O’Reilly",  "Orson",      "Osborne",
    "Oscar",      "Osmond",     "O’Sullivan", "Owen",      "Page",      "Palmer",    "Pamela",     "Parker",
    "Parks",      "Parsons",    "Patricia",   "Patrick",   "Patterson", "Paul",      "Paula",      "Paxton",
    "Payne",      "Pearce",     "Pearl",      "Pearson",   "Peggy",     "Pemberton", "Penelope",   "Percival",
    "Perry",      "Peter",      "Peters",     "Philip",    "Phillips",  "Phoebe",    "Pierce",     "Piper",
    "Porter",     "Potter",     "Powell",     "Prescott",  "Preston",   "Price",     "Priscilla",  "Quentin",
    "Quincy",     "Quinn",      "Rachel",     "Radcliffe", "Rainer",    "Ralph",     "Ramsey",     "Randall",
    "Ray",        "Raymond",    "Redford",    "Reed",      "Reeves",    "Regina",    "Reid",       "Remington",
    "Reynolds",   "Rhoda",      "Rhodes",     "Rice",      "Richard",   "Richards",  "Richardson", "Ridley",
    "Riley",      "Robert",     "Roberts",    "Robin",     "Robinson",  "Rockwell",  "Rodney",     "Roger",
    "Rogers",     "Roland",     "Rose",       "Ross",      "Rowan",     "Roy",       "Ruby",       "Rupert",
    "Russell",    "Ruth",       "Rutherford", "Ryan",      "Sadie",     "Sally",     "Samuel",     "Sanders",
    "Sandra",     "Sarah",      "Saunders",   "Savage",    "Sawyer",    "Scott",     "Sebastian",  "Selma",
    "Seth",       "Sharon",     "Shaw",       "Sheila",    "Shelby",    "Sheldon",   "Shelton",    "Sherman",
    "Shirley",    "Sidney",     "Silas",      "Simon",     "Simpson",   "Sinclair",  "Sloan",      "Smith",
    "Snyder",     "Sophia",     "Spencer",    "Stafford",  "Stanley",   "Stella",    "Stephen",    "Sterling",
    "Stevens",    "Stewart",    "Stone",      "Stuart",    "Sullivan",  "Susan",     "Sutton",     "Sybil",
    "Sylvia",     "Tanner",     "Tate",       "Taylor",    "Teresa",    "Terrence",  "Thackeray",  "Thelma",
    "Theodore",   "Thomas",     "Thompson",   "Thornton",  "Thurston",  "Tiffany",   "Timothy",    "Tobias",
    "Todd",       "Townsend",   "Tracy",      "Travis",    "Trevor",    "Tristan",   "Truman",     "Tucker",
    "Turner",     "Tyler",      "Una",        "Underwood", "Upton",     "Ursula",    "Valerie",    "Vance",
    "Vaughn",     "Vera",       "Vernon",     "Victor",    "Victoria",  "Vincent",   "Viola",      "Violet",
    "Virgil",     "Virginia",   "Vivian",     "Vivienne",  "Wade",      "Wagner",    "Wakefield",  "Walker",
    "Wallace",    "Walsh",      "Walter",     "Walton",    "Ward",      "Warner",    "Warren",     "Watson",
    "Wayne",      "Webb",       "Webster",    "Wells",     "Wendell",   "Wendy",     "West",       "Westbrook",
    "Wheeler",    "Whitaker",   "White",      "Whitman",   "Whitney",   "Wilbur",    "Wilcox",     "Wilfred",
    "Wilkins",    "William",    "Williams",   "Willis",    "Wilma",     "Wilson",    "Winifred",   "Winston",
    "Winthrop",   "Wolcott",    "Wolfe",      "Wood",      "Woodrow",   "Zimmerman",
};

} // namespace

const std::array<std::string_view, kNameCount> &Names() { return kNames; }

// Needs a positive board size. A board of 1000 places gives 15 stars per place; the cast keeps the
// fraction for sizes that do not divide the scale evenly.
double Step(int totalRank) { return kStarScale / static_cast<double>(totalRank); }

// With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits are tested on the double
// because converting an out-of-range value to int is undefined behaviour.
int RoundToInt(double value) {
    const double r = std::nearbyint(value);
    // Written as a negated >= so that NaN, which fails every ordered comparison, also ends here
    // instead of reaching the cast.
    if (!(r >= static_cast<double>(INT_MIN)))
        return INT_MIN;
    if (r > static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(r);
}

// On a board of 1000, row 0 shows 0 stars, row 200 shows 3000 and the top row, 999, shows 14985,
// one step short of the scale.
int RowStars(int totalRank, std::int64_t index) { return RoundToInt(Step(totalRank) * static_cast<double>(index)); }

// Inverse of RowStars: on a board of 1000, 3000 stars are 200 steps, so the place is 800, the same
// place that row 200 shows. No stars gives the last place, 1000. With 20000 stars the subtraction
// gives -333, which is held at 1.
int PlaceOf(int totalRank, std::int64_t stars) {
    // Widened before subtracting, since RoundToInt can return INT_MIN and taking that from an int
    // would overflow. The lower and upper limits are then applied to the wide result.
    const std::int64_t place =
        static_cast<std::int64_t>(totalRank) - RoundToInt(static_cast<double>(stars) / Step(totalRank));
    return place <= 0 ? 1 : static_cast<int>(std::min<std::int64_t>(place, INT_MAX));
}

float MyRowY(int place) {
    if (place >= 5)
        return 400.f;
    // The top two places sit slightly closer together than the rest: places 4, 3, 2 and 1 give
    // 480, 560, 630 and 700, so the steps are 80, 70 and 70.
    const float c = place == 1 ? 380.f : place == 2 ? 390.f : 400.f;
    return 80.f * static_cast<float>(5 - place) + c;
}

} // namespace rank

// ---- rows -------------------------------------------------------------------------------------------------------

void RankItem::SetItemData(std::int64_t itemIndex, int totalRank) {
    // Index 0 of a 1000-place board reads NO.1000 and index 999 reads NO.1. The subtraction is
    // done in 64 bits because the index is.
    menu::SetText(text_Rank, "NO." + std::to_string(static_cast<std::int64_t>(totalRank) - itemIndex));
    menu::SetText(text_Star, std::to_string(rank::RowStars(totalRank, itemIndex)));
    UIController &ui = UIController::Instance();
    // An empty flag list is ruled out first, as there would be no index to draw; the row then
    // keeps the sprite it has. Flag and name are drawn anew on each call and are not stored per
    // index, so a row that is filled again can show another player.
    if (image_Country && !ui.list_County.empty())
        image_Country->sprite =
            ui.list_County[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ui.list_County.size())))];
    menu::SetText(text_Name,
                  std::string(rank::Names()[static_cast<size_t>(engine::Random::Range(0, rank::kNameCount))]));
}

// ---- the board --------------------------------------------------------------------------------------------------

int RankPanel::TotalRank() const {
    const int total = SaveData::Instance()->totalRank();
    if (total <= 0) {
        engine::Debug::LogError(fmt::format("RankPanel: the saved board has {} places; showing an empty board", total));
        return 0;
    }
    return total;
}

void RankPanel::Start() { StartList(); }

// Reached from both Start and SetMyData, whichever comes first; the flag lets the list be
// initialised once. It is set before the list is checked, so a panel without a list still gets its
// curve and does not try again later.
void RankPanel::StartList() {
    if (listStarted_)
        return;
    listStarted_ = true;
    curve = menu::CurveOf(curveTimes, curveValues);
    if (!rankListView)
        return;
    engine::Ref<RankPanel> self(this);
    // The item count is taken here, at the first call, whereas OnGetItemByIndex reads the saved
    // size again for each row. The callback tests its Ref and hands the list no row once the panel
    // is gone.
    rankListView->Init(TotalRank(), [self](engine::ListView &view, std::int64_t index) -> engine::ListViewItem * {
        return self ? self->OnGetItemByIndex(view, index) : nullptr;
    });
    // The list is positioned by SetMyData, so dragging is switched off to keep it in step with the
    // player's row.
    rankListView->scrollingEnabled = false;
}

engine::ListViewItem *RankPanel::OnGetItemByIndex(engine::ListView &view, std::int64_t index) {
    const int total = SaveData::Instance()->totalRank();
    // Uses the saved size directly, without the error line of TotalRank, which would repeat for
    // each row asked for. A size of zero or less refuses all indices, because none is both at
    // least 0 and below it.
    if (index < 0 || index >= total)
        return nullptr;
    engine::ListViewItem *item = view.NewItem("item_Rank");
    if (!item)
        return nullptr;
    // An item without a RankItem component is still returned, with its contents left as they are.
    if (auto *row = item->GetComponent<RankItem>())
        row->SetItemData(index, total);
    return item;
}

void RankPanel::OnEnter() {
    gameObject().SetActive(true);
    transform().SetLocalScale(engine::Vector3(1.f));
    if (auto *group = GetComponentInChildren<engine::CanvasGroup>(true)) {
        group->alpha = 0;
        engine::DOFade(*group, 1.f, kFadeIn);
    }
    // SetMyData calls StartList itself, so this works whether or not Start has run by the end of
    // the frame.
    StartCoroutine(SetMyDataAtEndOfFrame());
}

// Closing switches the object off when the fade completes, or at once when there is no group to
// fade. The Ref is tested because the object may be destroyed while the tween runs.
void RankPanel::OnExit() {
    engine::Ref<engine::GameObject> self(&gameObject());
    if (auto *group = GetComponentInChildren<engine::CanvasGroup>(true)) {
        engine::DOFade(*group, 0.f, kFadeOut)->OnComplete([self] {
            if (self)
                self->SetActive(false);
        });
    } else {
        gameObject().SetActive(false);
    }
}

engine::Routine RankPanel::SetMyDataAtEndOfFrame() {
    co_await engine::WaitForEndOfFrame();
    SetMyData();
}

// Shows the saved place first and then decides whether to climb. Suppose the board has 1000 places
// and the save says 900: 3000 stars give place 800, so the rank counts from 900 to 800 while the
// gain counts from 0 to 100. With 1500 stars the place is 900 again and nothing is animated.
void RankPanel::SetMyData() {
    StartList();
    SaveData &save = *SaveData::Instance();
    const int total = TotalRank();
    if (total == 0)
        return;
    // Summed in 64 bits; PlaceOf takes the wide total, and it is narrowed with a cap just before
    // it goes into the save.
    std::int64_t stars = 0;
    for (const auto &[level, count] : SaveData2::Instance().List_LevelStarCount())
        stars += count;
    if (MyRank) {
        menu::SetText(MyRank->text_Name, save.PlayerName());
        // An unknown country gives a null flag, and the row then keeps its present sprite.
        if (MyRank->image_Country)
            if (const engine::Sprite *flag = UIController::Instance().FlagOf(save.Country()))
                MyRank->image_Country->sprite = *flag;
        menu::SetText(MyRank->text_Star, std::to_string(stars));
        menu::SetText(MyRank->text_Rank, "NO." + std::to_string(save.NowRank()));
    }
    const int place = rank::PlaceOf(total, stars);
    // Null when there is no player row or its transform is not a RectTransform, so each later use
    // tests it.
    auto *row = MyRank ? dynamic_cast<engine::RectTransform *>(&MyRank->transform()) : nullptr;
    // A place equal to or worse than the saved one takes this branch: the gain text and arrow
    // image are hidden, the row goes straight to its position and the save is not touched. A worse
    // result therefore never lowers the saved place here.
    if (place >= save.NowRank()) {
        if (MyRank) {
            if (MyRank->text_Up)
                MyRank->text_Up->gameObject().SetActive(false);
            if (MyRank->image_Rank)
                MyRank->image_Rank->gameObject().SetActive(false);
        }
        // The row with the player's place has index total - place; the list is moved to five
        // indices before it. For place 800 of 1000 that is 195, where the matching row is 200.
        if (rankListView)
            rankListView->MoveToItemIndex(static_cast<std::int64_t>(total) - place - 5);
        if (row)
            row->SetAnchoredPosition(engine::Vector2(20.f, rank::MyRowY(save.NowRank())));
        return;
    }
    if (MyRank) {
        if (MyRank->text_Up)
            MyRank->text_Up->gameObject().SetActive(true);
        if (MyRank->image_Rank)
            MyRank->image_Rank->gameObject().SetActive(true);
    }
    // Copied now, because the save is changed when the gain tween completes and both tweens need
    // the old place as their base.
    const int from = save.NowRank();
    engine::Ref<RankPanel> self(this);
    engine::Ref<engine::RectTransform> rowRef(row);
    // The tween's getter and setter run after this function has returned, so the current value
    // lives in shared storage that both lambdas keep alive.
    auto shown = std::make_shared<int>(from);
    engine::DOValue([shown] { return *shown; },
                    [shown, self, rowRef](const int &v) {
                        *shown = v;
                        // The value is stored before this test, so the count goes on to its end
                        // even when the panel or its row is gone.
                        if (!self || !self->MyRank)
                            return;
                        menu::SetText(self->MyRank->text_Rank, "NO." + std::to_string(v));
                        if (!rowRef)
                            return;
                        // Places 5 and below share one fixed position, while each update within
                        // the top four starts a short move from the row's current y to the height
                        // of that place. Counting from 6 to 3, the row stays at 400 for 6 and 5,
                        // then heads for 480 and then 560.
                        if (v <= 4) {
                            engine::RectTransform *r = rowRef.Get();
                            engine::DOValue([r] { return r->anchoredPosition().y; },
                                            [r](const float &y) {
                                                r->SetAnchoredPosition(engine::Vector2(r->anchoredPosition().x, y));
                                            },
                                            rank::MyRowY(v), kRowMoveSeconds);
                        } else {
                            rowRef->SetAnchoredPosition(engine::Vector2(20.f, 400.f));
                        }
                    },
                    place, kCountSeconds);
    // A second tween of the same length counts the places gained. Its updates also drive the tick
    // sound, so the ticking stops when the count does.
    auto gain = std::make_shared<int>(0);
    engine::DOValue([gain] { return *gain; },
                    [gain, self](const int &v) {
                        *gain = v;
                        if (!self)
                            return;
                        if (self->MyRank)
                            menu::SetText(self->MyRank->text_Up, "+" + std::to_string(v));
                        self->UpdateListItem();
                    },
                    from - place, kCountSeconds)
        ->OnComplete([place, stars] {
            // Captures plain values and not the panel, so the completion does not depend on the
            // panel being alive. Until it runs the save holds the old place, and SetMyData would
            // count from there again.
            SaveData &record = *SaveData::Instance();
            record.NowRank(place);
            record.lastTotalStar = static_cast<int>(std::min<std::int64_t>(stars, INT_MAX));
        });
    // Starts the pacing afresh for this count; otherwise the curve would be read from where the
    // previous count left off.
    tempTime = 0;
    tempTime2 = 0;
    if (rankListView) {
        // Places the list 50 indices short of its goal and then makes the goal the snap target,
        // which leaves a stretch of rows to travel during the count. For place 800 of 1000 it goes
        // to index 145 and heads for 195. The order matters: the jump sets the start of the travel
        // and the target its end.
        rankListView->MoveToItemIndex(static_cast<std::int64_t>(total) - place - 55);
        rankListView->SetSnapTarget(static_cast<std::int64_t>(total) - place - 5);
    }
}

// Called on each update of the gain tween. tempTime is the time since the count began and selects
// the point on the curve; tempTime2 is the time since the last tick.
void RankPanel::UpdateListItem() {
    const float dt = engine::Time::deltaTime();
    tempTime += dt;
    tempTime2 += dt;
    // Without curve keys the rate is 1, which means a tick roughly every 0.1 seconds.
    const float rate = curve.keys().empty() ? 1.f : curve.Evaluate(tempTime);
    // The rate divides the gap: 2 gives 0.05 seconds, 0.5 gives 0.2. A rate of zero or less is
    // silent and is tested first to keep it out of the division; tempTime2 goes on growing
    // meanwhile, so a tick can follow as soon as the rate turns positive.
    if (rate > 0 && tempTime2 > 0.1f / rate) {
        AudioManager::Instance().PlaySound(AudioType::名次);
        // Reset to zero and not reduced by the gap, so a long frame gives one tick and leaves no
        // backlog of them.
        tempTime2 = 0;
    }
}

} // namespace game
