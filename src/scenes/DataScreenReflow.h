#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace scenes {

/// The data screen's measures the short layout is made of, in layout units.
struct DataScreenMeasures {
    float margin;
    float title_height;
    float touch;
    float side_width;
};

/// On a screen too short for the side column under the title band (a phone held sideways,
/// where a unit is a CSS pixel), the column rises to the top beside a narrower title band,
/// the two paging buttons share a row and the actions follow closely, so every button keeps
/// its size and the status keeps room for two lines. A taller screen gets the usual layout
/// back. Needs the objects "TitleBand", "Actions", "ScrollUp", "ScrollDown",
/// "ListPosition", the five action buttons and "StatusArea".
void reflow_data_screen_when_short(engine::Scene& scene, engine::GameObject& canvas,
                                   const DataScreenMeasures& m);

/// The height in layout units below which the short layout is used.
float data_screen_short_below(const DataScreenMeasures& m);

}  // namespace scenes
