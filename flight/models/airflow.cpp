/*
 * Registers an airflow volume's three lift settings by name, so the schema can reach them.
 */
#include "flight/models/airflow.h"

#include "engine/scene/describe.h"

namespace zk {

void Airflow::Describe(Schema<Airflow>& s) {
    s.Field("intensity", &Airflow::intensity)
        .Field("acceleration", &Airflow::acceleration)
        .Field("fadeOutAcceleration", &Airflow::fadeOutAcceleration);
}

}  // namespace zk
