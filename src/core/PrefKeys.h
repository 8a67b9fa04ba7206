#pragma once

#include <string>
#include <string_view>

namespace curbside::keys {

// Saved keys of the plain store.
inline constexpr std::string_view kLang = "lang";  ///< "zh" or "en"
inline constexpr std::string_view kMenuAdCount =
    "ReklamSayisiMenu";  ///< menu starts since the last interstitial
inline constexpr std::string_view kUnlockedCars = "UnlockedCars";  ///< int list of car indices
inline constexpr std::string_view kCarColorPrefix =
    "CarColor_";  ///< + car: paint; + car + "_" + slot: unlocked colour
inline constexpr std::string_view kGotBigPackage = "HasGotBigPackage";           ///< flag
inline constexpr std::string_view kUnlockedCar4 = "UnlockedCar_4";               ///< flag
inline constexpr std::string_view kOnceCarTaken = "NolockOnceCar";               ///< flag
inline constexpr std::string_view kFreeModeOpen = "LockFreeModelPanelHidden";    ///< flag
inline constexpr std::string_view kDriftModeOpen = "LockDriftModePanelHidden";   ///< flag
inline constexpr std::string_view kVideoParkingLevels = "OpenvideoParkingList";  ///< int list
inline constexpr std::string_view kVideoCareerLevels = "OpenvideoCareerList";    ///< int list

// Saved keys of the obscured store.
inline constexpr std::string_view kCoins = "ToplamPara";              ///< float balance
inline constexpr std::string_view kCarOwnedPrefix = "CarAcikKapali";  ///< + car: flag
inline constexpr std::string_view kParkingOpen = "ParkingAc";  ///< highest open Parking level
inline constexpr std::string_view kCareerOpen = "CareerAc";    ///< highest open Career level
inline constexpr std::string_view kParkingStarsPrefix = "ParkingYildiz";  ///< + level: 0 to 3
inline constexpr std::string_view kCareerStarsPrefix = "CareerYildiz";    ///< + level: 0 to 3
inline constexpr std::string_view kControlType = "OynamaSekli";  ///< 0 buttons, 1 tilt, 2 wheel
inline constexpr std::string_view kMusic = "Ses";                ///< switch: 0 on, 1 off
inline constexpr std::string_view kEffects = "Effect";           ///< switch
inline constexpr std::string_view kAbs = "Abs";                  ///< switch
inline constexpr std::string_view kAsr = "Asr";                  ///< switch
inline constexpr std::string_view kRating = "RatingMenu";        ///< answer to the rating prompt

/// A fixed prefix followed by a non-negative index in decimal: ("ParkingYildiz", 7) gives
/// "ParkingYildiz7".
inline std::string indexed(std::string_view prefix, int index) {
    return std::string(prefix) + std::to_string(index);
}
/// "CarColor_" + car + "_" + slot.
inline std::string carColorSlot(int car, int slot) {
    return indexed(kCarColorPrefix, car) + "_" + std::to_string(slot);
}

}  // namespace curbside::keys
