#pragma once

// The traffic of the driving scenes, one class a file: lanes, cars, lights and the system on
// the container "TrafficCarsContainer" that moves them.
#include "platform/vehicle/TrafficCar.h"
#include "platform/vehicle/TrafficLane.h"
#include "platform/vehicle/TrafficLight.h"
#include "platform/vehicle/TrafficSystem.h"
